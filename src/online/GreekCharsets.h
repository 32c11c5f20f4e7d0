#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

/// The two Greek single-byte character sets a Greek web server may declare, decoded by table:
/// the stand-in for a Qt built without ICU, where QStringDecoder knows neither.
namespace GreekCharsets {

/// True for the names of windows-1253 and ISO-8859-7 (and their usual aliases), any case.
bool isGreek(const QByteArray &charset);

/// @p bytes in the Greek character set @p charset; nothing when @p charset is not one of them
/// or a byte has no character in it.
std::optional<QString> decode(const QByteArray &bytes, const QByteArray &charset);

} // namespace GreekCharsets
