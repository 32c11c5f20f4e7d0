#pragma once

#include <QWidget>

class AgencyData;
class GridView;
class QButtonGroup;
class QGroupBox;
class QPushButton;

/// The tab "ΣΚΡΑΤΣ ΠΡΑΚΤΟΡΕΙΟΥ": the agency snapshot with the print button below it and, in
/// watching mode only, the selector of the watched agency above it.
class AgencyTab : public QWidget
{
    Q_OBJECT

public:
    explicit AgencyTab(AgencyData &agency, QWidget *parent = nullptr);

    /// Hidden unless watching mode. Its radio buttons are added later, into its QGridLayout
    /// (one row, as many columns as needed) and into RadioGroup2Buttons with ids from 0.
    QGroupBox *RadioGroup2;
    QButtonGroup *RadioGroup2Buttons;
    GridView *olagrid;
    QPushButton *Button21;
};
