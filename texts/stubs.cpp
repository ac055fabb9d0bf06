// The description screen and the site search, until they are built: each leaves the screen in the
// state its caller expects.
#include "shell/kit.h"

void ShowSiteDescription() { StartGraphics(); }  // the real screen returns with graphics restarted

void SearchSiteByName() {}
