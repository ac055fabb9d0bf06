#include "shell/kit.h"

void PlayVoiceClip() {}
