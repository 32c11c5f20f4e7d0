#pragma once

#include "seams/Printer.h"

#include <QString>

/// Prints through Qt's printing: on the system's default printer, or into a PDF file when one
/// is named.
class QtLinePrinter : public Printer
{
public:
    explicit QtLinePrinter(const QString &pdfFile = {});

    bool printLines(const QStringList &lines) override;

private:
    QString m_pdfFile;
};
