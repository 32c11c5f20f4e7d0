#include "seams/ui/QtLinePrinter.h"

#include <QDebug>
#include <QFontMetrics>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

QtLinePrinter::QtLinePrinter(const QString &pdfFile)
    : m_pdfFile(pdfFile)
{
}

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
    // The columns share the page width in the proportions of their widths on screen.
    int totalWidth = 0;
    for (const int w : table.widths)
        totalWidth += std::max(w, 1);
    const double scale = totalWidth > 0 ? double(page.width()) / totalWidth : 1.0;
    QList<int> lefts;
    int x = 0;
    for (const int w : table.widths) {
        lefts.append(x);
        x += int(std::max(w, 1) * scale);
    }
    lefts.append(page.width());

    QFont font(QStringLiteral("Tahoma"));
    font.setPointSize(9);
    painter.setFont(font);
    const QFontMetrics metrics(painter.font(), &printer);
    const int rowHeight = metrics.lineSpacing() * 3 / 2;
    const int spacing = table.titleSpacing * printer.resolution() / 72;

    const auto drawRow = [&](int y, const QStringList &cells, bool bold) {
        QFont rowFont = font;
        rowFont.setBold(bold);
        painter.setFont(rowFont);
        for (int c = 0; c + 1 < lefts.size(); ++c) {
            const QRect cell(lefts[c], y, lefts[c + 1] - lefts[c], rowHeight);
            painter.drawRect(cell);
            painter.drawText(cell.adjusted(rowHeight / 6, 0, -rowHeight / 6, 0), Qt::AlignVCenter | Qt::AlignLeft,
                             metrics.elidedText(cells.value(c), Qt::ElideRight, cell.width() - rowHeight / 3));
        }
    };
    const auto startPage = [&]() {
        painter.setFont(font);
        int y = metrics.ascent();
        painter.drawText(0, y, table.date);
        y += metrics.lineSpacing();
        QFont titleFont = font;
        titleFont.setBold(true);
        painter.setFont(titleFont);
        painter.drawText(QRect(0, y, page.width(), rowHeight), Qt::AlignCenter, table.title);
        y += rowHeight + spacing;
        drawRow(y, table.header, true);
        return y + rowHeight;
    };

    int y = startPage();
    for (const QStringList &row : table.rows) {
        if (y + rowHeight > page.height()) {
            if (!printer.newPage()) {
                qWarning() << "The printer failed on a new page";
                painter.end();
                return false;
            }
            y = startPage();
        }
        drawRow(y, row, false);
        y += rowHeight;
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
