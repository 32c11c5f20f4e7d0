#include "seams/ui/QtLinePrinter.h"

#include <QDebug>
#include <QFontMetrics>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTextOption>

#include <cmath>
#include <numeric>

namespace {

constexpr double BasePointSize = 9;
/// The font shrinks no further than this to keep a long text of the wrap column on one line:
/// that text wraps instead.
constexpr double SmallestPointSize = 7;

/// The fonts and column widths of a printed table, in the printer's pixels.
struct TableLayout
{
    QFont regular;
    QFont bold;
    /// Room on each side of a cell's text.
    double padding = 0;
    QList<double> widths;
};

QFont tableFont(double pointSize, bool bold)
{
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    return font;
}

/// Each column as wide as its widest text at @p pointSize: the header in bold, the rows regular.
TableLayout measure(const PrintedTable &table, double pointSize, QPaintDevice *device)
{
    TableLayout layout { tableFont(pointSize, false), tableFont(pointSize, true), 0, {} };
    const QFontMetricsF regular(layout.regular, device);
    const QFontMetricsF bold(layout.bold, device);
    layout.padding = regular.lineSpacing() / 4;
    for (int c = 0; c < table.widths.size(); ++c) {
        double widest = bold.horizontalAdvance(table.header.value(c));
        for (const QStringList &row : table.rows)
            widest = std::max(widest, regular.horizontalAdvance(row.value(c)));
        layout.widths.append(std::ceil(widest + 2 * layout.padding));
    }
    return layout;
}

/// The table across @p pageWidth: the columns fitted to their text, the font made smaller while
/// they are wider than the page, and the wrap column narrowed to what is left once the font is
/// at its smallest. Room to spare is shared in the proportions of the widths on screen.
TableLayout fitToPage(const PrintedTable &table, double pageWidth, QPaintDevice *device)
{
    const bool canWrap = table.wrapColumn >= 0 && table.wrapColumn < table.widths.size();
    double pointSize = BasePointSize;
    for (;;) {
        TableLayout layout = measure(table, pointSize, device);
        const double total = std::accumulate(layout.widths.cbegin(), layout.widths.cend(), 0.0);
        if (total <= pageWidth) {
            const double screenTotal = std::accumulate(table.widths.cbegin(), table.widths.cend(), 0.0);
            for (int c = 0; c < layout.widths.size() && screenTotal > 0; ++c)
                layout.widths[c] += (pageWidth - total) * table.widths[c] / screenTotal;
            return layout;
        }
        double needed = total;
        if (canWrap && pointSize <= SmallestPointSize) {
            const double others = total - layout.widths[table.wrapColumn];
            const double caption = std::ceil(
                QFontMetricsF(layout.bold, device).horizontalAdvance(table.header.value(table.wrapColumn))
                + 2 * layout.padding);
            if (others + caption <= pageWidth) {
                layout.widths[table.wrapColumn] = pageWidth - others;
                return layout;
            }
            needed = others + caption;
        }
        // Font sizes do not scale text widths exactly: shrink by at least a step each time.
        double next = std::min(pointSize * pageWidth / needed, pointSize - 0.25);
        if (canWrap && pointSize > SmallestPointSize)
            next = std::max(next, SmallestPointSize);
        if (next < 1) {
            qWarning() << "The table is too wide for the page at any font size";
            return layout;
        }
        pointSize = next;
    }
}

} // namespace

QtLinePrinter::QtLinePrinter(const QString &pdfFile)
    : m_pdfFile(pdfFile)
{ }

bool QtLinePrinter::prepare(QPrinter &printer) const
{
    if (m_pdfFile.isEmpty()) {
        const QPrinterInfo chosen = QPrinterInfo::defaultPrinter();
        if (chosen.isNull()) {
            qWarning() << "No default printer: nothing printed";
            return false;
        }
        printer.setPrinterName(chosen.printerName());
    } else {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(m_pdfFile);
    }
    printer.setDocName(QStringLiteral("Velkaro"));
    return true;
}

bool QtLinePrinter::printTable(const PrintedTable &table)
{
    QPrinter printer(QPrinter::HighResolution);
    return prepare(printer) && render(printer, table);
}

bool QtLinePrinter::render(QPrinter &printer, const PrintedTable &table)
{
    QPainter painter;
    if (!painter.begin(&printer)) {
        qWarning().noquote() << "The printer" << printer.printerName() << "could not start a job";
        return false;
    }
    const QRect page = painter.viewport();
    const TableLayout layout = fitToPage(table, page.width(), &printer);
    QList<double> lefts;
    double x = 0;
    for (const double w : layout.widths) {
        lefts.append(x);
        x += w;
    }
    lefts.append(x);

    const QFont font = tableFont(BasePointSize, false);
    const QFontMetricsF metrics(font, &printer);
    const double lineHeight = QFontMetricsF(layout.regular, &printer).lineSpacing();
    // Room above and below a cell's text.
    const double rowMargin = lineHeight / 4;
    const double spacing = double(table.titleSpacing) * printer.resolution() / 72;
    QTextOption wrapped(Qt::AlignLeft | Qt::AlignVCenter);
    wrapped.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);

    const auto textRect = [&](int column, double y, double height) {
        return QRectF(lefts[column], y, lefts[column + 1] - lefts[column], height)
            .adjusted(layout.padding, rowMargin, -layout.padding, -rowMargin);
    };
    // A row is one line high, or as high as its wrapped text.
    const auto rowHeight = [&](const QStringList &cells) {
        double height = lineHeight;
        if (table.wrapColumn >= 0 && table.wrapColumn < layout.widths.size()) {
            const QRectF room = textRect(table.wrapColumn, 0, 1e9);
            const QRectF text = painter.boundingRect(room, cells.value(table.wrapColumn), wrapped);
            height = std::max(height, text.height());
        }
        return std::ceil(height + 2 * rowMargin);
    };
    const auto drawRow = [&](double y, const QStringList &cells, bool bold) {
        painter.setFont(bold ? layout.bold : layout.regular);
        const double height = rowHeight(cells);
        for (int c = 0; c + 1 < lefts.size(); ++c) {
            painter.drawRect(QRectF(lefts[c], y, lefts[c + 1] - lefts[c], height));
            if (c == table.wrapColumn)
                painter.drawText(textRect(c, y, height), cells.value(c), wrapped);
            else
                painter.drawText(textRect(c, y, height), Qt::AlignVCenter | Qt::AlignLeft, cells.value(c));
        }
        return y + height;
    };
    const auto startPage = [&]() {
        painter.setFont(font);
        double y = metrics.ascent();
        painter.drawText(QPointF(0, y), table.date);
        y += metrics.lineSpacing();
        painter.setFont(tableFont(BasePointSize, true));
        const QRectF titleRect = painter.boundingRect(QRectF(0, y, page.width(), 0),
                                                      Qt::AlignHCenter | Qt::TextWordWrap, table.title);
        painter.drawText(QRectF(0, y, page.width(), titleRect.height()), Qt::AlignHCenter | Qt::TextWordWrap,
                         table.title);
        y += std::max(titleRect.height(), lineHeight) + 2 * rowMargin + spacing;
        return drawRow(y, table.header, true);
    };

    double y = startPage();
    for (const QStringList &row : table.rows) {
        painter.setFont(layout.regular);
        if (y + rowHeight(row) > page.height()) {
            if (!printer.newPage()) {
                qWarning() << "The printer failed on a new page";
                painter.end();
                return false;
            }
            y = startPage();
        }
        y = drawRow(y, row, false);
    }
    if (!painter.end()) {
        qWarning() << "The print job could not be finished";
        return false;
    }
    return printer.printerState() != QPrinter::Error;
}

bool QtLinePrinter::printLines(const QStringList &lines)
{
    QPrinter printer(QPrinter::HighResolution);
    if (!prepare(printer))
        return false;

    QPainter painter;
    if (!painter.begin(&printer)) {
        qWarning().noquote() << "The printer" << printer.printerName() << "could not start a job";
        return false;
    }
    // Plain text, as a line printer gives it: each line at the left margin, a new page when
    // the page is full.
    QFont font(QStringLiteral("Monospace"));
    font.setStyleHint(QFont::TypeWriter);
    font.setPointSize(11);
    painter.setFont(font);
    const QFontMetrics metrics(painter.font(), &printer);
    const int lineHeight = metrics.lineSpacing();
    const QRect page = painter.viewport();
    int y = metrics.ascent();
    for (const QString &line : lines) {
        if (y > page.height()) {
            if (!printer.newPage()) {
                qWarning() << "The printer failed on a new page";
                painter.end();
                return false;
            }
            y = metrics.ascent();
        }
        painter.drawText(0, y, line);
        y += lineHeight;
    }
    if (!painter.end()) {
        qWarning() << "The print job could not be finished";
        return false;
    }
    return printer.printerState() != QPrinter::Error;
}
