/*
 * Builds the settings table's descriptor once, on the first call, and hands out that same constant
 * object by reference on later calls.
 */
#include "store/SettingsTable.h"

using namespace Qt::Literals::StringLiterals;

namespace SettingsTable {

const TableDescriptor &descriptor()
{
    static const TableDescriptor d = [] {
        TableDescriptor t;
        t.name = u"grido"_s;
        t.file = u"gridoset.zel"_s;
        t.header = {QString(), QString()};
        t.widths = {245, 245};
        t.designedRows = 29;
        return t;
    }();
    return d;
}

} // namespace SettingsTable
