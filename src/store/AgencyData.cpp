#include "store/AgencyData.h"

#include "store/TableNames.h"

namespace {

void design(Table &table, const QStringList &header, const QVector<int> &widths = {}, int dataRows = 1)
{
    table.reset(header, dataRows);
    for (int c = 0; c < widths.size() && c < table.columnCount(); ++c)
        table.setColumnWidth(c, widths[c]);
}

const QVector<int> openPacksWidths {40, 70, 250, 90, 60, 60, 60, 90, 100};

} // namespace

AgencyData::AgencyData(QObject *parent)
    : QObject(parent)
{
    resetToDesigned();
}

void AgencyData::resetToDesigned()
{
    design(skratsgrid, Tables::openPacksHeader(), openPacksWidths);
    design(kleistagrid, Tables::closedPacksHeader(), {40, 70, 250, 90, 70, 60, 100, 70});
    design(istorikogrid, Tables::historyHeader(), {50, 100, 80, 110, 120, 110, 120, 100, 100});
    design(paralavigrid, Tables::receptionHeader(), {50, 100, 80, 80, 250, 90, 60, 100});
    // The catalogue as first shipped: three columns and nine empty rows.
    design(DATAGRID, Tables::catalogueDesignedHeader(), {70, 200, 60}, 9);
    design(olagrid, Tables::openPacksHeader(), openPacksWidths);
    design(skratsback, Tables::openPacksHeader(), openPacksWidths);
    design(statistikagrid, Tables::statisticsHeader());
    design(skratsbacknew, Tables::openPacksHeader(), openPacksWidths);
    design(STORIGRID, Tables::historyHeader());
    design(diathesimagrid, Tables::openPacksHeader(), openPacksWidths);
    design(printgrid, Tables::openPacksHeader(), openPacksWidths);

    // The settings table has no header row: 30 rows of label and value until completed.
    grido.reset({QString(), QString()}, 29);
    grido.setColumnWidth(0, 245);
    grido.setColumnWidth(1, 245);

    setLastCount(QStringLiteral("0"));
    setbox.clear();
    mailLog.clear();
    olamemo.clear();
    gridoUndeciphered.clear();
}

int AgencyData::sellingDirection() const
{
    if (setbox.isEmpty())
        return 0;
    bool ok = false;
    const int index = setbox.first().trimmed().toInt(&ok);
    return ok ? index : 0;
}

void AgencyData::setLastCount(const QString &text)
{
    if (lastCount == text)
        return;
    lastCount = text;
    emit lastCountChanged(text);
}
