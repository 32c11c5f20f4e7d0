#include "mail/tables/MailLogFile.h"

using namespace Qt::Literals::StringLiterals;

namespace MailLogFile {

const TextDescriptor &descriptor()
{
    static const TextDescriptor d { u"mail.zel"_s, DataStore::Cloud::Skip, false };
    return d;
}

} // namespace MailLogFile
