#pragma once

#include "store/TableDescriptor.h"

/// The text files of the count.
namespace CountFiles {

/// "settings.zel": the last-count total "Τ.ΜΕΤΡΗΣΗ", one line, enciphered unless a number.
const TextDescriptor &lastCount();
/// "setbox.zel": the selling direction, the index of the chosen button on the first line.
const TextDescriptor &sellingDirection();

} // namespace CountFiles
