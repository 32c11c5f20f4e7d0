#pragma once

#include "counting/CountCheck.h"

#include <QDialog>

/// "ΕΛΕΓΧΟΣ ΜΕΤΡΗΣΗΣ": what the check of a count found, one row each. Before a closing it asks
/// ΣΥΝΕΧΕΙΑ (accepted: the shift is closed) or ΑΚΥΡΟ (rejected: back to counting); opened from
/// the open-packs tab while counting it only shows them.
class CountCheckDialog : public QDialog
{
    Q_OBJECT

public:
    enum class Purpose { BeforeClosing, WhileCounting };

    CountCheckDialog(const QList<CountCheck::Finding> &findings, const QString &salesLimit, Purpose purpose,
                     QWidget *parent = nullptr);
};
