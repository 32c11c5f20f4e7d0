#pragma once

#include "seams/PrintedTable.h"

#include <QStringList>

/// The way to the printer; tests print to a PDF file.
class Printer
{
public:
    virtual ~Printer() = default;
    /// Prints @p lines as plain text, in order, one line per printed line, and ends the job.
    /// False when nothing could be printed (no printer, or the printer failed); the reason
    /// goes to the log.
    virtual bool printLines(const QStringList &lines) = 0;
    /// Prints @p table on one or more pages; false as printLines().
    virtual bool printTable(const PrintedTable &table) = 0;
};
