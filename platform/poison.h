#pragma once
// Included last by every file of the program's Parts: the ways around the platform layer fail to
// compile there. Standard headers must be included before this one.
#pragma GCC poison fopen fclose fread fwrite printf puts exit abort getenv system time rand srand
#pragma GCC poison SDL_Init SDL_CreateWindow
