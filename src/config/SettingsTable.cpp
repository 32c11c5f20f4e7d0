/*
 * Describes the settings table for the store in one static descriptor, built on the first call and
 * shared by later ones.
 */
#include "config/SettingsTable.h"

using namespace Qt::Literals::StringLiterals;

namespace SettingsTable {

const TableDescriptor &descriptor()
{
    static const TableDescriptor d {
        .name = u"grido"_s,
        .file = u"gridoset.zel"_s,
        .header = { QString(), QString() },
        .widths = { 245, 245 },
        .designedRows = 29,
    };
    return d;
}

} // namespace SettingsTable
