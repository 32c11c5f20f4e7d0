#pragma once

#include "model/Money.h"

#include <QDialog>
#include <QStringList>

#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;

/// "ΚΑΤΑΧΩΡΗΣΗ ΠΩΛΗΣΕΩΝ", the till beside the count: the shift's sales as counted, the scratch
/// sales the till recorded (typed, or as read from the till's file) and the operator of the
/// shift. ΣΥΝΕΧΕΙΑ (accepted) closes the shift; ΑΚΥΡΟ, also Enter, goes back to counting.
class TillFigureDialog : public QDialog
{
    Q_OBJECT

public:
    /// The figure is typed by the operator; or it was read from the till's file (@p fromFile,
    /// nothing when not given) and is only shown.
    enum class Figure { Typed, FromFile };

    TillFigureDialog(const QString &countedSales, Figure figure, const std::optional<Money> &fromFile,
                     const QStringList &operators, QWidget *parent = nullptr);

    /// After ΣΥΝΕΧΕΙΑ: the till's figure, nothing when left empty or not given.
    std::optional<Money> till() const { return m_till; }
    /// After ΣΥΝΕΧΕΙΑ: the operator chosen, empty when none is offered.
    QString operatorName() const;

private:
    void proceed();

    Figure m_figure;
    std::optional<Money> m_till;
    QLineEdit *m_field = nullptr;
    QLabel *m_error = nullptr;
    QComboBox *m_operators = nullptr;
};
