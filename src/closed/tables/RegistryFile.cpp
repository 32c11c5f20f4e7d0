/*
 * Tells the store how to keep the registry text, through one descriptor built once.
 */
#include "closed/tables/RegistryFile.h"

using namespace Qt::Literals::StringLiterals;

namespace RegistryFile {

const TextDescriptor &descriptor()
{
    static const TextDescriptor d { u"olaa.zel"_s, DataStore::Cloud::Skip, false };
    return d;
}

} // namespace RegistryFile
