#include "shell/kit.h"

void RunHelp() { LastKey = '1'; }
