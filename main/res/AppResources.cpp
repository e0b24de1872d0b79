#include "main/res/AppResources.h"

#include <QtGlobal>

static void InitAppQrc() { Q_INIT_RESOURCE(app); }

namespace res {

void InitAppResources()
{
    static const bool done = (InitAppQrc(), true);
    (void)done;
}

} // namespace res
