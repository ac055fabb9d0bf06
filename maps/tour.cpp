#include "shell/kit.h"

void RunTour() { LastKey = '0'; }
