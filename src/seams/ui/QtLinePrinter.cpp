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

bool QtLinePrinter::printLines(const QStringList &lines)
{
    QPrinter printer(QPrinter::HighResolution);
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
