#include "ProgramFixture.h"
#include "model/DataLocale.h"
#include "model/Money.h"
#include "model/ui/GridView.h"
#include "model/ui/TableModel.h"
#include "seams/ui/BoxMessenger.h"
#include "store/ui/ExportAction.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMap>
#include <QMenu>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTableView>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>

#include <functional>

using namespace Qt::Literals::StringLiterals;

namespace {

// clang-format off
/// What Qt shows in English where nothing translates it, in the windows the program opens.
const QStringList EnglishTexts {
    // The buttons of the boxes and dialogs.
    u"OK"_s, u"Cancel"_s, u"Yes"_s, u"No"_s, u"Save"_s, u"Open"_s, u"Close"_s,
    // The file dialogs.
    u"Look in"_s, u"File name"_s, u"Files of type"_s, u"Back"_s, u"Forward"_s, u"Parent Directory"_s,
    u"Create New Folder"_s, u"List View"_s, u"Detail View"_s, u"Name"_s, u"Size"_s, u"Type"_s,
    u"Date Modified"_s, u"Computer"_s, u"Recent Places"_s, u"Sidebar"_s, u"Files"_s, u"Folder"_s,
    u"document"_s, u"Rename"_s, u"Show hidden files"_s, u"New Folder"_s, u"already exists"_s,
    u"Do you want to replace it"_s,
    // The context menus of text fields and scroll bars.
    u"Undo"_s, u"Redo"_s, u"Cut"_s, u"Copy"_s, u"Paste"_s, u"Delete"_s, u"Select All"_s, u"Scroll here"_s,
    u"Left edge"_s, u"Right edge"_s, u"Top"_s, u"Bottom"_s, u"Page up"_s, u"Page down"_s, u"Page left"_s,
    u"Page right"_s, u"Scroll up"_s, u"Scroll down"_s, u"Scroll left"_s, u"Scroll right"_s, u"Step up"_s,
    u"Step down"_s,
    // The print preview, the print dialog and the page setup.
    u"Next page"_s, u"Previous page"_s, u"First page"_s, u"Last page"_s, u"Fit width"_s, u"Fit page"_s,
    u"Zoom in"_s, u"Zoom out"_s, u"Portrait"_s, u"Landscape"_s, u"Show single page"_s,
    u"Show facing pages"_s, u"Show overview of all pages"_s, u"Print"_s, u"Page setup"_s, u"Page Setup"_s,
    u"Printer"_s, u"Properties"_s, u"Location"_s, u"Preview"_s, u"Output file"_s, u"Print to File"_s,
    u"Local file"_s, u"Write PDF file"_s, u"Options"_s, u"Copies"_s, u"Collate"_s, u"Reverse"_s,
    u"Print range"_s, u"Print all"_s, u"Pages from"_s, u"Current Page"_s, u"Selection"_s, u"Color"_s,
    u"Grayscale"_s, u"Double Sided Printing"_s, u"Paper"_s, u"Page size"_s, u"Width"_s, u"Height"_s,
    u"Paper source"_s, u"Orientation"_s, u"Margins"_s, u"Page Layout"_s, u"Page order"_s,
    u"Pages per sheet"_s, u"Millimeters"_s, u"Custom"_s, u"Envelope"_s, u"Automatic"_s,
    // Months and days.
    u"January"_s, u"February"_s, u"March"_s, u"April"_s, u"May"_s, u"June"_s, u"July"_s, u"August"_s,
    u"September"_s, u"October"_s, u"November"_s, u"December"_s, u"Monday"_s, u"Tuesday"_s, u"Wednesday"_s,
    u"Thursday"_s, u"Friday"_s, u"Saturday"_s, u"Sunday"_s, u"Mon"_s, u"Tue"_s, u"Wed"_s, u"Thu"_s, u"Fri"_s,
    u"Sat"_s, u"Sun"_s,
};
// clang-format on

/// A text as the operator reads it: without the accelerator marks and the shortcut after a tab.
QString asRead(QString text)
{
    text = text.section(u'\t', 0, 0);
    text.replace(u"&&"_s, u"\x01"_s).remove(u'&').replace(u'\x01', u'&');
    return text;
}

void addActionTexts(QStringList &texts, const QList<QAction *> &actions)
{
    for (QAction *action : actions) {
        if (!action->isVisible() || action->isSeparator())
            continue;
        texts << action->text() << action->toolTip();
        if (action->menu())
            addActionTexts(texts, action->menu()->actions());
    }
}

/// The headers and cells @p view shows (its first 200 rows).
void addViewTexts(QStringList &texts, const QAbstractItemView *view)
{
    const QAbstractItemModel *model = view->model();
    if (!model)
        return;
    QList<int> columns;
    if (auto *list = qobject_cast<const QListView *>(view)) {
        columns << list->modelColumn();
    } else {
        const auto *tree = qobject_cast<const QTreeView *>(view);
        const auto *table = qobject_cast<const QTableView *>(view);
        const QHeaderView *header = tree ? tree->header() : table ? table->horizontalHeader() : nullptr;
        for (int c = 0; c < model->columnCount(view->rootIndex()); ++c) {
            if ((tree && tree->isColumnHidden(c)) || (table && table->isColumnHidden(c)))
                continue;
            columns << c;
            if (header && header->isVisible())
                texts << model->headerData(c, Qt::Horizontal).toString();
        }
    }
    const int rows = std::min(model->rowCount(view->rootIndex()), 200);
    for (int r = 0; r < rows; ++r)
        for (int c : std::as_const(columns))
            texts << model->index(r, c, view->rootIndex()).data().toString();
}

/// The letter after the accelerator mark of @p text, as the key that chooses it (no accent, capital);
/// none when the text has no mark.
QChar acceleratorKey(const QString &text)
{
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text.at(i) != u'&')
            continue;
        if (text.at(i + 1) == u'&') {
            ++i;
            continue;
        }
        return QString(text.at(i + 1)).normalized(QString::NormalizationForm_D).at(0).toUpper();
    }
    return {};
}

/// Accelerators that two controls of one window (or two items of one menu) share, as
/// "key: text, text"; shownTexts() adds those of every window it reads.
QStringList sharedAccelerators;

void addSharedAccelerators(const QStringList &texts)
{
    QMap<QChar, QStringList> byKey;
    for (const QString &text : texts)
        if (const QChar key = acceleratorKey(text); !key.isNull())
            byKey[key] << text;
    for (auto it = byKey.cbegin(); it != byKey.cend(); ++it)
        if (it.value().size() > 1)
            sharedAccelerators << QString(it.key()) + u": "_s + it.value().join(u", "_s);
}

/// Every text @p root shows, read from its widgets: titles, labels, buttons, tips, the actions
/// of its tool bars and menus, the items of its lists, the headers and cells of its views.
QStringList shownTexts(QWidget *root)
{
    QStringList texts;
    QStringList marked; // the texts that choose a control with Alt and a letter
    QList<QWidget *> widgets = root->findChildren<QWidget *>();
    widgets.prepend(root);
    for (QWidget *w : std::as_const(widgets)) {
        if (w != root && !w->isVisibleTo(root))
            continue;
        if (w->isWindow())
            texts << w->windowTitle();
        texts << w->toolTip() << w->accessibleName();
        if (auto *label = qobject_cast<QLabel *>(w)) {
            texts << label->text();
            if (label->buddy())
                marked << label->text();
        }
        if (auto *button = qobject_cast<QAbstractButton *>(w)) {
            texts << button->text();
            marked << button->text();
        }
        if (auto *toolButton = qobject_cast<QToolButton *>(w); toolButton && toolButton->menu())
            addActionTexts(texts, toolButton->menu()->actions());
        if (auto *box = qobject_cast<QGroupBox *>(w))
            texts << box->title();
        if (auto *combo = qobject_cast<QComboBox *>(w))
            for (int i = 0; i < combo->count(); ++i)
                texts << combo->itemText(i);
        if (auto *edit = qobject_cast<QLineEdit *>(w))
            texts << edit->placeholderText();
        if (auto *tabs = qobject_cast<QTabBar *>(w))
            for (int i = 0; i < tabs->count(); ++i)
                texts << tabs->tabText(i) << tabs->tabToolTip(i);
        if (auto *view = qobject_cast<QAbstractItemView *>(w))
            addViewTexts(texts, view);
        if (qobject_cast<QToolBar *>(w) || qobject_cast<QMenu *>(w))
            addActionTexts(texts, w->actions());
    }
    if (qobject_cast<QMenu *>(root)) {
        for (const QAction *action : root->actions())
            if (action->isVisible() && !action->isSeparator())
                marked << action->text();
    }
    addSharedAccelerators(marked);
    QStringList read;
    for (const QString &text : std::as_const(texts))
        if (!text.trimmed().isEmpty())
            read << asRead(text);
    return read;
}

/// How many windows whenShown() still waits for.
int awaitedWindows = 0;

/// Runs @p handle on the first widget @p find returns, from the event loop running then (that
/// of a modal window or a menu), once it is shown. After 20 s the open modal window is closed,
/// so that a window that never came ends the wait with a failure rather than a hang.
void whenShown(const std::function<QWidget *()> &find, const std::function<void(QWidget *)> &handle)
{
    ++awaitedWindows;
    auto *timer = new QTimer;
    timer->setInterval(20);
    auto ticks = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, timer, [=] {
        QWidget *found = find();
        if ((!found || !found->isVisible()) && ++*ticks < 1000)
            return;
        timer->stop();
        timer->deleteLater();
        if (found && found->isVisible())
            handle(found);
        else if (QWidget *modal = QApplication::activeModalWidget())
            modal->close();
        --awaitedWindows;
    });
    timer->start();
}

template<typename T> std::function<QWidget *()> modal()
{
    return [] { return qobject_cast<T *>(QApplication::activeModalWidget()); };
}

QWidget *openMenu()
{
    return qobject_cast<QMenu *>(QApplication::activePopupWidget());
}

/// Reads @p window into @p texts and closes it without an answer.
std::function<void(QWidget *)> readAndClose(QStringList &texts)
{
    return [&texts](QWidget *window) {
        texts << shownTexts(window);
        if (auto *dialog = qobject_cast<QDialog *>(window))
            dialog->reject();
        else
            window->close();
    };
}

/// The context menu of @p widget, asked for with the mouse as the window system asks for it.
void askForContextMenu(QWidget *widget)
{
    const QPoint position = widget->rect().center();
    QContextMenuEvent request(QContextMenuEvent::Mouse, position, widget->mapToGlobal(position));
    QCoreApplication::sendEvent(widget, &request);
}

/// A folder of Greek names for the file dialogs: a report and an export of 587 bytes each, and
/// a folder.
struct DialogFolder
{
    DialogFolder()
    {
        for (const QString &name : { u"αναφορά.pdf"_s, u"ιστορικό.csv"_s }) {
            QFile file(dir.filePath(name));
            if (file.open(QIODevice::WriteOnly))
                file.write(QByteArray(587, 'x'));
        }
        QDir(dir.path()).mkdir(u"φάκελος"_s);
    }
    QTemporaryDir dir;
};

/// In the file dialog @p window: goes to @p folder as the operator does (its path typed into the
/// name field), shows the details and, once the first file of its type is listed with its size,
/// reads the dialog and the menu of that file in the list into @p texts. Then @p answer, which
/// closes it.
void readFileDialog(QWidget *window, const QString &folder, QStringList &texts,
                    const std::function<void(QFileDialog *)> &answer)
{
    auto *dialog = qobject_cast<QFileDialog *>(window);
    const QString file
        = dialog->selectedNameFilter().startsWith(u"PDF"_s) ? u"αναφορά.pdf"_s : u"ιστορικό.csv"_s;
    auto *name = dialog->findChild<QLineEdit *>(u"fileNameEdit"_s);
    name->setText(folder);
    QTest::keyClick(name, Qt::Key_Return);
    QTest::mouseClick(dialog->findChild<QToolButton *>(u"detailModeButton"_s), Qt::LeftButton);
    auto *details = dialog->findChild<QTreeView *>(u"treeView"_s);
    const bool listed = QTest::qWaitFor([&] {
        const QAbstractItemModel *model = details->model();
        const QModelIndexList found = model->match(model->index(0, 0, details->rootIndex()), Qt::DisplayRole,
                                                   file, 1, Qt::MatchExactly);
        return !found.isEmpty() && !found.first().siblingAtColumn(1).data().toString().isEmpty();
    });
    if (!listed)
        qWarning("%s was not listed in %s", qPrintable(file), qPrintable(folder));
    texts << shownTexts(dialog);
    // The menu of the file in the list.
    QTest::mouseClick(dialog->findChild<QToolButton *>(u"listModeButton"_s), Qt::LeftButton);
    auto *list = dialog->findChild<QListView *>(u"listView"_s);
    const QModelIndexList report = list->model()->match(list->model()->index(0, 0, list->rootIndex()),
                                                        Qt::DisplayRole, file, 1, Qt::MatchExactly);
    if (!report.isEmpty()) {
        whenShown(openMenu, readAndClose(texts));
        rightClick(list, list->visualRect(report.first()).center());
        if (!QTest::qWaitFor([] { return !openMenu(); }))
            qWarning("the menu of the file list stayed open");
    }
    answer(dialog);
}

/// The print preview of the agency report, which the report button opens; @p handle runs in it.
void inPrintPreview(Program &p, const std::function<void(QPrintPreviewDialog *)> &handle)
{
    whenShown(modal<QPrintPreviewDialog>(), [=](QWidget *window) {
        auto *preview = qobject_cast<QPrintPreviewDialog *>(window);
        handle(preview);
        if (preview->isVisible())
            preview->reject();
    });
    p.control<QPushButton>(u"Button21"_s)->click();
}

/// The action of Qt's preview tool bar @p before places before the program's own "ΑΠΟΘΗΚΕΥΣΗ
/// PDF": Qt puts its page setup (2) and print (1) last.
QAction *previewAction(QPrintPreviewDialog *preview, int before)
{
    const QList<QAction *> actions = preview->findChild<QToolBar *>()->actions();
    const qsizetype own = actions.indexOf(child<QAction>(preview, u"savePdf"_s));
    return own >= before ? actions.at(own - before) : nullptr;
}

enum class Window {
    MessageBox,
    ErrorBox,
    ExportDialog,
    PdfDialog,
    ReplaceQuestion,
    PrintPreview,
    PageSetup,
    MarginMenu,
    PrintDialog,
    TextFieldMenu,
    NoticeTextMenu,
    ScrollBarMenu,
    DateChangeCalendar,
    ProgressWindow,
};

/// Opens @p window as the operator opens it and returns what it showed.
QStringList openAndRead(Window window, const QString &folder)
{
    QStringList texts;
    TempFolders folders;
    prepareOneGameAgency(folders.dataDir(), {}, true);
    // The vendor's server takes the request for the code list and never answers: the progress
    // window stays until it is cancelled.
    QTcpServer silentServer;
    if (!silentServer.listen(QHostAddress::LocalHost))
        return {};
    AppConfig config = folders.config();
    config.serverHost = u"127.0.0.1"_s;
    config.serverPort = silentServer.serverPort();
    Program p(config);
    p.window->show();
    if (!QTest::qWaitForWindowExposed(p.window.get()))
        return {};

    const auto dialogIn = [&](std::function<void(QFileDialog *)> answer) {
        return [&texts, folder, answer](QWidget *dialog) { readFileDialog(dialog, folder, texts, answer); };
    };
    switch (window) {
    case Window::MessageBox:
        whenShown(modal<QMessageBox>(), readAndClose(texts));
        BoxMessenger().message(u"ΤΟ ΠΑΚΕΤΟ 0000001 ΑΝΟΙΧΤΗΚΕ."_s);
        break;
    case Window::ErrorBox:
        whenShown(modal<QMessageBox>(), readAndClose(texts));
        BoxMessenger().error(u"Η ΑΝΑΦΟΡΑ ΔΕΝ ΤΥΠΩΘΗΚΕ."_s);
        break;
    case Window::ExportDialog:
        whenShown(modal<QFileDialog>(), dialogIn([](QFileDialog *dialog) { dialog->reject(); }));
        ExportAction::choose(p.window.get(), p.messenger, { u"CSV (*.csv)"_s, u"Excel (*.xlsx)"_s },
                             u"ιστορικό"_s);
        break;
    case Window::PdfDialog:
        inPrintPreview(p, [&](QPrintPreviewDialog *preview) {
            whenShown(modal<QFileDialog>(), dialogIn([](QFileDialog *dialog) { dialog->reject(); }));
            child<QAction>(preview, u"savePdf"_s)->trigger();
        });
        break;
    case Window::ReplaceQuestion:
        inPrintPreview(p, [&](QPrintPreviewDialog *preview) {
            whenShown(modal<QFileDialog>(), dialogIn([&texts](QFileDialog *dialog) {
                          texts.clear();
                          auto *name = dialog->findChild<QLineEdit *>(u"fileNameEdit"_s);
                          name->setText(u"αναφορά.pdf"_s);
                          whenShown(modal<QMessageBox>(), readAndClose(texts));
                          QTest::keyClick(name, Qt::Key_Return);
                          dialog->reject();
                      }));
            child<QAction>(preview, u"savePdf"_s)->trigger();
        });
        break;
    case Window::PrintPreview:
        inPrintPreview(p, [&](QPrintPreviewDialog *preview) { texts << shownTexts(preview); });
        break;
    case Window::PageSetup:
        inPrintPreview(p, [&](QPrintPreviewDialog *preview) {
            whenShown(modal<QPageSetupDialog>(), readAndClose(texts));
            if (QAction *pageSetup = previewAction(preview, 2))
                pageSetup->trigger();
        });
        break;
    case Window::MarginMenu:
        inPrintPreview(p, [&](QPrintPreviewDialog *preview) {
            whenShown(modal<QPageSetupDialog>(), [&texts](QWidget *dialog) {
                whenShown(openMenu, readAndClose(texts));
                askForContextMenu(dialog->findChild<QDoubleSpinBox *>(u"topMargin"_s));
                qobject_cast<QDialog *>(dialog)->reject();
            });
            if (QAction *pageSetup = previewAction(preview, 2))
                pageSetup->trigger();
        });
        break;
    case Window::PrintDialog:
        inPrintPreview(p, [&](QPrintPreviewDialog *preview) {
            whenShown(modal<QPrintDialog>(), [&texts](QWidget *dialog) {
                // The options below, as the operator opens them.
                auto *buttons = dialog->findChild<QDialogButtonBox *>();
                for (QAbstractButton *button : buttons->buttons())
                    if (buttons->buttonRole(button) == QDialogButtonBox::ResetRole)
                        QTest::mouseClick(button, Qt::LeftButton);
                readAndClose(texts)(dialog);
            });
            if (QAction *print = previewAction(preview, 1))
                print->trigger();
        });
        break;
    case Window::TextFieldMenu: {
        p.control<QTabWidget>(u"LMDPageControl1"_s)->setCurrentIndex(1);
        auto *field = p.control<QLineEdit>(u"Edit1"_s);
        whenShown(openMenu, readAndClose(texts));
        askForContextMenu(field);
        break;
    }
    case Window::NoticeTextMenu: {
        p.notice.showNotice(u"ΤΟ ΠΑΚΕΤΟ 0000001 ΑΝΟΙΧΤΗΚΕ."_s);
        auto *text = p.notice.findChild<QPlainTextEdit *>();
        text->selectAll();
        whenShown(openMenu, readAndClose(texts));
        askForContextMenu(text->viewport());
        break;
    }
    case Window::ScrollBarMenu:
        whenShown(openMenu, readAndClose(texts));
        askForContextMenu(p.control<GridView>(u"kleistagrid"_s)->verticalScrollBar());
        break;
    case Window::DateChangeCalendar: {
        p.control<QTabWidget>(u"LMDPageControl1"_s)->setCurrentIndex(2);
        auto *reception = p.control<QLineEdit>(u"Edit2"_s);
        typeText(reception, u"0123000000100042"_s);
        QTest::keyClick(reception, Qt::Key_Return);
        auto *view = p.control<GridView>(u"kleistagrid"_s);
        const QPoint packRow = view->visualRect(view->tableModel()->index(0, 1)).center();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, packRow);
        rightClick(view, packRow);
        whenShown(modal<QDialog>(), readAndClose(texts));
        p.window->findChild<QAction *>(u"N4"_s)->trigger();
        break;
    }
    case Window::ProgressWindow: {
        QTest::mouseClick(p.control<QPushButton>(u"Button1"_s), Qt::LeftButton);
        QProgressDialog *progress = nullptr;
        if (QTest::qWaitFor([&] {
                progress = p.window->findChild<QProgressDialog *>(u"CatalogueDownloadProgress"_s);
                return progress && progress->isVisible();
            }))
            texts << shownTexts(progress);
        p.context.catalogueDownload.cancel();
        if (!QTest::qWaitFor(
                [&] { return !p.window->findChild<QProgressDialog *>(u"CatalogueDownloadProgress"_s); }))
            qWarning("the progress window outlived its download");
        break;
    }
    }
    // A menu opens without an event loop of its own: it is read from this one.
    if (!QTest::qWaitFor([] { return awaitedWindows == 0; }, 25'000))
        qWarning("a window never came");
    return texts;
}

} // namespace

Q_DECLARE_METATYPE(Window)

class TestQtGreek : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void noEnglishInQtsOwnWindows_data();
    void noEnglishInQtsOwnWindows();
    void tablesKeepTheSystemsNumbers();
};

void TestQtGreek::initTestCase()
{
    // As the program's start, before any window.
    TempFolders folders;
    const Program p(folders);
    QVERIFY(p.qtInGreek);
    QCOMPARE(QLocale().language(), QLocale::Greek);
}

void TestQtGreek::noEnglishInQtsOwnWindows_data()
{
    QTest::addColumn<Window>("window");
    QTest::addColumn<QStringList>("greek");

#ifdef Q_OS_WIN
    // As Windows' own file windows call a folder.
    const QString folderType = u"Φάκελος αρχείων"_s;
#else
    const QString folderType = u"Φάκελος"_s;
#endif
    const QStringList fileDialog { u"Όνομα"_s,
                                   u"Μέγεθος"_s,
                                   u"Τύπος"_s,
                                   u"Τροποποίηση"_s,
                                   u"Υπολογιστής"_s,
                                   u"Πίσω"_s,
                                   u"Μπροστά"_s,
                                   u"Γονικός φάκελος"_s,
                                   u"Νέος φάκελος"_s,
                                   u"Λίστα"_s,
                                   u"Λεπτομέρειες"_s,
                                   folderType,
                                   u"Μετονομασία"_s,
                                   u"Διαγραφή"_s,
                                   u"Εμφάνιση κρυφών αρχείων"_s,
                                   u"ΑΠΟΘΗΚΕΥΣΗ"_s,
                                   u"ΑΚΥΡΟ"_s };
    QTest::newRow("message box") << Window::MessageBox << QStringList { u"ΕΝΤΑΞΕΙ"_s };
    QTest::newRow("error box") << Window::ErrorBox << QStringList { u"ΕΝΤΑΞΕΙ"_s };
    QTest::newRow("export dialog") << Window::ExportDialog
                                   << fileDialog + QStringList { u"ΕΞΑΓΩΓΗ"_s, u"Έγγραφο CSV"_s };
#ifndef Q_OS_WIN
    // On Windows the report's PDF dialog, the print dialog and the page setup are Windows' own,
    // in its language.
    QTest::newRow("pdf dialog of the report") << Window::PdfDialog
                                              << fileDialog
            + QStringList { u"ΑΠΟΘΗΚΕΥΣΗ ΑΝΑΦΟΡΑΣ"_s, u"Έγγραφο PDF"_s, u"ΦΑΚΕΛΟΣ:"_s, u"ΟΝΟΜΑ ΑΡΧΕΙΟΥ:"_s,
                            u"ΤΥΠΟΣ ΑΡΧΕΙΟΥ:"_s };
    QTest::newRow("pdf dialog's question before replacing")
        << Window::ReplaceQuestion
        << QStringList { u"ΝΑΙ"_s, u"ΟΧΙ"_s, u"Το αναφορά.pdf υπάρχει ήδη.\nΝα αντικατασταθεί;"_s };
#endif
    QTest::newRow("print preview") << Window::PrintPreview
                                   << QStringList { u"ΕΚΤΥΠΩΣΗ ΑΝΑΦΟΡΑΣ"_s,  u"Επόμενη σελίδα"_s,
                                                    u"Προηγούμενη σελίδα"_s, u"Μεγέθυνση"_s,
                                                    u"Σμίκρυνση"_s,          u"Προσαρμογή στο πλάτος"_s,
                                                    u"Κατακόρυφη σελίδα"_s,  u"Εκτύπωση"_s,
                                                    u"Διαμόρφωση σελίδας"_s, u"ΑΠΟΘΗΚΕΥΣΗ PDF"_s };
#ifndef Q_OS_WIN
    QTest::newRow("page setup") << Window::PageSetup
                                << QStringList { u"Διαμόρφωση σελίδας"_s,
                                                 u"Χαρτί"_s,
                                                 u"Μέγεθος σελίδας:"_s,
                                                 u"Προσανατολισμός"_s,
                                                 u"Κατακόρυφος"_s,
                                                 u"Οριζόντιος"_s,
                                                 u"Περιθώρια"_s,
                                                 u"Χιλιοστά (mm)"_s,
                                                 u"Φάκελος DL"_s,
                                                 u"ΕΝΤΑΞΕΙ"_s,
                                                 u"ΑΚΥΡΟ"_s };
    QTest::newRow("page setup margin's menu")
        << Window::MarginMenu << QStringList { u"Αναίρεση"_s,     u"Αντιγραφή"_s,     u"Επικόλληση"_s,
                                               u"Επιλογή όλων"_s, u"Ένα βήμα πάνω"_s, u"Ένα βήμα κάτω"_s };
    QTest::newRow("print dialog")
        << Window::PrintDialog
        << QStringList {
               u"Εκτύπωση"_s, u"Εκτυπωτής"_s, u"Όνομα:"_s,      u"ΙΔΙΟΤΗΤΕΣ"_s, u"Εκτύπωση σε αρχείο (PDF)"_s,
               u"ΕΚΤΥΠΩΣΗ"_s, u"ΑΚΥΡΟ"_s,     u"ΕΠΙΛΟΓΕΣ <<"_s, u"Αντίτυπα:"_s, u"Όλες οι σελίδες"_s
           };
#endif
    const QStringList editMenu { u"Αντιγραφή"_s, u"Επιλογή όλων"_s };
    QTest::newRow("text field's menu")
        << Window::TextFieldMenu
        << editMenu + QStringList { u"Αναίρεση"_s, u"Αποκοπή"_s, u"Επικόλληση"_s, u"Διαγραφή"_s };
    QTest::newRow("notice text's menu") << Window::NoticeTextMenu << editMenu;
    QTest::newRow("table scroll bar's menu")
        << Window::ScrollBarMenu
        << QStringList { u"Κύλιση εδώ"_s, u"Επάνω άκρο"_s, u"Κάτω άκρο"_s, u"Μία σελίδα επάνω"_s,
                         u"Κύλιση κάτω"_s };
    QTest::newRow("calendar of the date change")
        << Window::DateChangeCalendar
        << QStringList { u"ΗΜΕΡΟΜΗΝΙΑ ΠΑΡΑΛΑΒΗΣ"_s, u"Μάρτιος"_s, u"Σάβ"_s, u"ΕΝΤΑΞΕΙ"_s, u"ΑΚΥΡΟ"_s };
    QTest::newRow("progress window") << Window::ProgressWindow
                                     << QStringList { u"ΕΝΗΜΕΡΩΣΗ ΚΩΔΙΚΩΝ ΑΠΟ ΙΝΤΕΡΝΕΤ..."_s, u"ΑΚΥΡΩΣΗ"_s };
}

void TestQtGreek::noEnglishInQtsOwnWindows()
{
    QFETCH(Window, window);
    QFETCH(QStringList, greek);
    const DialogFolder folder;
    QStringList english = EnglishTexts;
    // Qt's file model gives sizes and dates in the system's locale, which the operators' Greek
    // computers have: "587 byte" there, "587 bytes" in English.
    const bool greekSystem = QLocale::system().language() == QLocale::Greek;
    if (greekSystem && (window == Window::ExportDialog || window == Window::PdfDialog)) {
        english << u"bytes"_s;
        greek << u"587 byte"_s;
    }

    sharedAccelerators.clear();
    const QStringList shown = openAndRead(window, folder.dir.path());
    QVERIFY(!shown.isEmpty());
    // Alt and a letter chooses one control.
    QVERIFY2(sharedAccelerators.isEmpty(), qPrintable(sharedAccelerators.join(u"; "_s)));
    for (const QString &text : std::as_const(english)) {
        const QRegularExpression word(u"(?<![A-Za-z])"_s + QRegularExpression::escape(text)
                                      + u"(?![A-Za-z])"_s);
        for (const QString &seen : shown)
            QVERIFY2(!seen.contains(word), qPrintable(u"\""_s + seen + u"\" says \""_s + text + u'"'));
    }
    for (const QString &text : std::as_const(greek))
        QVERIFY2(shown.contains(text), qPrintable(text + u" not among: "_s + shown.join(u" | "_s)));
}

void TestQtGreek::tablesKeepTheSystemsNumbers()
{
    // Qt's widgets speak Greek; the amounts in the tables and files keep the system's separator.
    QCOMPARE(QLocale().language(), QLocale::Greek);
    const QString twoAndAHalf = u"2"_s + QLocale::system().decimalPoint() + u"5"_s;
    QCOMPARE(Money::fromUnits(25'000).toString(), twoAndAHalf);
    bool ok = false;
    QCOMPARE(Money::parse(twoAndAHalf, &ok).units(), 25'000);
    QVERIFY(ok);
    QCOMPARE(DataLocale::current(), QLocale::system());
}

QTEST_MAIN(TestQtGreek)
#include "tst_qtgreek.moc"
