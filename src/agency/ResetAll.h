#pragma once

#include <QStringList>

class DataStore;

/// The reset that deletes the count and history data of the agency. The catalogue, the
/// settings, the selling direction, the mail log, the registry, the count backup and every
/// cloud copy stay.
namespace ResetAll {

/// The files the reset deletes from the data folder.
QStringList files();

/// Deletes those that exist. Returns the names of the files that exist but could not be
/// deleted (empty on success).
QStringList deleteFiles(const DataStore &store);

QString doneMessage();

} // namespace ResetAll
