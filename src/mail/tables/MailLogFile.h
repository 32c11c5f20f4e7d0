#pragma once

#include "store/TableDescriptor.h"

namespace MailLogFile {

/// "mail.zel": the mail log, one line per line; never copied to the cloud, kept by the reset.
const TextDescriptor &descriptor();

} // namespace MailLogFile
