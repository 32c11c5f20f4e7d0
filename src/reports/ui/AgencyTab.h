#pragma once

#include <QWidget>

class Table;

/// The tab "ΣΚΡΑΤΣ ΠΡΑΚΤΟΡΕΙΟΥ": the agency snapshot with the print button below it and, in
/// watching mode only, the selector of the watched agency above it.
class AgencyTab : public QWidget
{
    Q_OBJECT

public:
    explicit AgencyTab(Table &agencySnapshot, QWidget *parent = nullptr);

};
