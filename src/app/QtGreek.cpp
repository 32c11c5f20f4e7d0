#include "app/QtGreek.h"

#include "model/DataLocale.h"

#include <QCoreApplication>
#include <QLocale>
#include <QTranslator>

#include <memory>

using namespace Qt::Literals::StringLiterals;

// The resource lives in a static library, whose linking would leave it out unless it is named.
// Outside any namespace, as the resource's own function is.
static void initGreekResource()
{
    Q_INIT_RESOURCE(qt_greek);
}

namespace QtGreek {

bool install()
{
    // Once a run: called again, it would keep the Greek default as the data's locale.
    static const bool installed = [] {
        DataLocale::keep(QLocale());
        QLocale::setDefault(QLocale(QLocale::Greek, QLocale::Greece));
        initGreekResource();
        auto translator = std::make_unique<QTranslator>(QCoreApplication::instance());
        if (!translator->load(u":/translations/qt_el.qm"_s)
            || !QCoreApplication::installTranslator(translator.get()))
            return false;
        translator.release(); // the application's now
        return true;
    }();
    return installed;
}

} // namespace QtGreek
