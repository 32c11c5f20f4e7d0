#pragma once

#include "seams/Printer.h"

#include <QString>

class QPrinter;

/// Prints through Qt's printing: on the system's default printer, or into a PDF file when one
/// is named.
class QtLinePrinter : public Printer
{
public:
    explicit QtLinePrinter(const QString &pdfFile = {});

    bool printLines(const QStringList &lines) override;
    bool printTable(const PrintedTable &table) override;

    /// Draws @p table on @p printer, which is ready to paint (a preview's printer, too).
    static bool render(QPrinter &printer, const PrintedTable &table);

private:
    /// Chooses the default printer or the PDF file; false when there is no printer.
    bool prepare(QPrinter &printer) const;

    QString m_pdfFile;
};
