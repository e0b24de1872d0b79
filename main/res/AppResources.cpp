#include "main/res/AppResources.h"

#include <QtGlobal>

// Every .qrc of this folder, one line each (a static library's resources register only when asked).
static void InitAppQrc()
{
    Q_INIT_RESOURCE(app);
    Q_INIT_RESOURCE(pictures_longitudinal);
    Q_INIT_RESOURCE(pictures_culvert);
}

namespace res {

void InitAppResources()
{
    static const bool done = (InitAppQrc(), true);
    (void)done;
}

} // namespace res
