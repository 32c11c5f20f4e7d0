/*
 * Settings numbers start at 1 and table rows at 0, so reads and writes both subtract one, and the
 * typed readers go through value().
 */
#include "config/Settings.h"

#include "config/SettingsTable.h"
#include "model/Cells.h"
#include "model/Table.h"

QString Settings::value(int number) const
{
    return m_settingsTable.cell(SettingsTable::Value, number - 1);
}

bool Settings::isOn(int number) const
{
    return value(number) == u"1";
}

long long Settings::number(int number) const
{
    return Cells::wholeOrZero(value(number));
}

void Settings::setValue(int number, const QString &value)
{
    m_settingsTable.setCell(SettingsTable::Value, number - 1, value);
}
