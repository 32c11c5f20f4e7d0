/*
 * Describes the count's two small text files as constants, each built on first call and shared by
 * reference afterwards.
 */
#include "counting/tables/CountFiles.h"

using namespace Qt::Literals::StringLiterals;

namespace CountFiles {

const TextDescriptor &lastCount()
{
    static const TextDescriptor d { u"settings.zel"_s, DataStore::Cloud::Copy, true };
    return d;
}

const TextDescriptor &sellingDirection()
{
    static const TextDescriptor d { u"setbox.zel"_s, DataStore::Cloud::Copy, false };
    return d;
}

} // namespace CountFiles
