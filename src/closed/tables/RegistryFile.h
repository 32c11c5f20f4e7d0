#pragma once

#include "store/TableDescriptor.h"

namespace RegistryFile {

/// "olaa.zel": the pack registry, one line; never copied to the cloud, kept by the reset.
const TextDescriptor &descriptor();

} // namespace RegistryFile
