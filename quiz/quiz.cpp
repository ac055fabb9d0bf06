#include "shell/kit.h"

void RunQuiz() { LastKey = 'O'; }
