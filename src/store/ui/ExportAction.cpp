#include "store/ui/ExportAction.h"

#include "model/ui/Menus.h"
#include "seams/Messenger.h"
#include "store/FileError.h"

#include <QAction>
#include <QDebug>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTableView>

using namespace Qt::Literals::StringLiterals;

namespace ExportAction {

namespace {

/// The folder of the last export in this run, so that a second one lands beside the first.
QString &lastFolder()
{
    // The documents folder, or the home folder where there is none: never the folder the
    // program happened to be started from.
    static QString folder = [] {
        const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        return QFileInfo(documents).isDir() ? documents : QDir::homePath();
    }();
    // Returned by reference, because choose() assigns the new folder through it.
    return folder;
}

/// "csv" of "CSV (*.csv)".
QString endingOf(const QString &filter)
{
    static const QRegularExpression pattern(u"\\*\\.(\\w+)"_s);
    return pattern.match(filter).captured(1);
}

// The order matters: addTableItem() reads index 1 as Excel and any other index as CSV.
const QStringList tableFilters { u"CSV (*.csv)"_s, u"Excel (*.xlsx)"_s };

} // namespace

Target choose(QWidget *parent, Messenger &messenger, const QStringList &filters, const QString &suggestedName)
{
    QFileDialog dialog(parent, u"ΕΞΑΓΩΓΗ"_s);
    dialog.setObjectName(u"exportDialog"_s);
    // Qt's own dialog, so that its captions are ours and the same on every system.
    dialog.setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::DontConfirmOverwrite);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setLabelText(QFileDialog::LookIn, u"ΦΑΚΕΛΟΣ:"_s);
    dialog.setLabelText(QFileDialog::FileName, u"ΟΝΟΜΑ ΑΡΧΕΙΟΥ:"_s);
    dialog.setLabelText(QFileDialog::FileType, u"ΤΥΠΟΣ ΑΡΧΕΙΟΥ:"_s);
    dialog.setLabelText(QFileDialog::Accept, u"ΑΠΟΘΗΚΕΥΣΗ"_s);
    dialog.setLabelText(QFileDialog::Reject, u"ΑΚΥΡΟ"_s);
    dialog.setNameFilters(filters);
    // The remembered folder may have been removed since the last export; the dialog then keeps its
    // own starting folder.
    if (QDir(lastFolder()).exists())
        dialog.setDirectory(lastFolder());
    dialog.selectFile(suggestedName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};

    // indexOf() gives -1 when the selected filter is not in the list; that is settled below, after
    // the name has been looked at.
    Target target { dialog.selectedFiles().constFirst(), int(filters.indexOf(dialog.selectedNameFilter())) };
    bool hasEnding = false;
    // A typed ending wins over the filter picked: "report.XLSX" with CSV picked gives filter 1 and
    // keeps its name. An unknown ending counts as part of the name, so "report.v2" with CSV picked
    // becomes "report.v2.csv".
    for (int i = 0; i < filters.size(); ++i) {
        if (target.path.endsWith(u'.' + endingOf(filters.at(i)), Qt::CaseInsensitive)) {
            target.filter = i;
            hasEnding = true;
            break;
        }
    }
    if (target.filter < 0)
        target.filter = 0;
    if (!hasEnding)
        target.path += u'.' + endingOf(filters.value(target.filter));
    // Asked here and not by the dialog, since the ending may only just have been added: the dialog
    // would have checked "report" while the file at risk is "report.csv".
    if (QFileInfo::exists(target.path)
        && !messenger.ask(
            u"ΤΟ ΑΡΧΕΙΟ %1 ΥΠΑΡΧΕΙ ΗΔΗ. ΝΑ ΑΝΤΙΚΑΤΑΣΤΑΘΕΙ;"_s.arg(QDir::toNativeSeparators(target.path)),
            u"ΝΑΙ"_s, u"ΟΧΙ"_s, true))
        return {};
    // Reached only with a confirmed target, so a cancelled dialog or a refused replacement leaves
    // the remembered folder as it was.
    lastFolder() = QFileInfo(target.path).absolutePath();
    return target;
}

bool run(Messenger &messenger, const std::function<void()> &write)
{
    // Only FileError is handled; another exception thrown by the write passes on to the caller.
    try {
        write();
        return true;
    } catch (const FileError &error) {
        qWarning().noquote() << u"export failed: "_s + error.logText();
        messenger.error(u"Η ΕΞΑΓΩΓΗ ΔΕΝ ΕΓΙΝΕ: "_s + error.message());
        return false;
    }
}

TableExport::Sheet sheetOf(const QTableView &view, const QString &title,
                           const QList<TableExport::CellType> &types)
{
    TableExport::Sheet sheet { .title = title, .header = {}, .types = {}, .rows = {} };
    const QAbstractItemModel *model = view.model();
    if (!model)
        return sheet;
    QList<int> columns;
    for (int c = 0; c < model->columnCount(); ++c) {
        if (view.isColumnHidden(c))
            continue;
        columns.append(c);
        sheet.header.append(model->headerData(c, Qt::Horizontal).toString());
        // Types are looked up by model column, not by place in the sheet: with column 1 hidden,
        // the sheet's second column takes types[2]. A column beyond the list counts as text.
        sheet.types.append(types.value(c, TableExport::CellType::Text));
    }
    // The model's rows are the view's rows in the order shown, a sorting proxy included.
    for (int r = 0; r < model->rowCount(); ++r) {
        if (view.isRowHidden(r))
            continue;
        QStringList row;
        bool blank = true;
        for (int c : columns) {
            const QString text = model->index(r, c).data(Qt::DisplayRole).toString();
            // Only visible columns are examined, so a row whose sole content sits in a hidden
            // column is dropped as blank.
            blank = blank && text.trimmed().isEmpty();
            row.append(text);
        }
        if (!blank)
            sheet.rows.append(row);
    }
    return sheet;
}

QAction *addTableItem(QMenu *menu, const QString &name, Messenger &messenger,
                      std::function<TableExport::Sheet()> sheet)
{
    QAction *item = Menus::addItem(menu, name, u"ΕΞΑΓΩΓΗ"_s);
    // The messenger is captured by reference and must outlive the menu, whose deletion ends the
    // connection.
    QObject::connect(item, &QAction::triggered, menu, [menu, &messenger, sheet = std::move(sheet)] {
        const TableExport::Sheet content = sheet();
        const Target target = choose(menu->parentWidget(), messenger, tableFilters, content.title);
        if (target.path.isEmpty())
            return;
        const auto format = target.filter == 1 ? TableExport::Format::Xlsx : TableExport::Format::Csv;
        run(messenger, [&] { TableExport::write(target.path, content, format); });
    });
    return item;
}

QAction *addViewItem(QMenu *menu, const QString &name, Messenger &messenger, const QTableView *view,
                     const QString &title, const QList<TableExport::CellType> &types)
{
    // The view is captured as a plain pointer and read at each click, so it must live as long as
    // the item can be triggered.
    return addTableItem(menu, name, messenger, [view, title, types] { return sheetOf(*view, title, types); });
}

} // namespace ExportAction
