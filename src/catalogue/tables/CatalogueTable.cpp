#include "catalogue/tables/CatalogueTable.h"

using namespace Qt::Literals::StringLiterals;

namespace CatalogueTable {

const TableDescriptor &descriptor()
{
    static const TableDescriptor d = [] {
        TableDescriptor t;
        t.name = u"DATAGRID"_s;
        t.file = u"skratscode.zel"_s;
        t.header = {u"ΚΩΔΙΚΟΣ"_s, u"ΠΕΡΙΓΡΑΦΗ"_s, u"ΑΞΙΑ"_s, u"ΣΑΚΟΥΛΕΣ"_s};
        t.widths = {70, 200, 60};
        t.designedColumns = 3;
        t.designedRows = 9;
        return t;
    }();
    return d;
}

} // namespace CatalogueTable
