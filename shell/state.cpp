// The shared globals of the program and the values start-up gives them.
#include "shell/kit.h"

char LastKey = '0';
char VoiceMode = '3';
int16_t VoiceClipId = 0;
int16_t CurrentMap = 0;
int16_t CurrentSite = 0;
PString<11> MapFileName;
int16_t KeepBackground = 0;
int16_t SiteCount = 0;
PString<1> CreditsFlag;
PString<32> KeyLetters;
PString<32> HebrewLetters;
int16_t MapRowWidth = 0;
std::array<int16_t, kMapCount + 1> MapSiteRanges{};

int16_t CursorX = 0, CursorY = 0;
int16_t CursorStartX = 0, CursorStartY = 0;
int16_t CursorStep = 0;
int16_t CursorShown = 0;
int16_t MissBeep = 0;
int16_t PickFirst = 0, PickLast = 0;

RecordFile TextFile;
RecordFile SiteFile;

SiteTableArrays SiteTable;

void SetInitialState() {
  MissBeep = 0;
  // The Latin keys of the Hebrew keyboard layout, and what each of them types there, position for
  // position; the search by first letter translates with them.
  KeyLetters = "qwertyuiopasdfghjkl;'`zxcvbnm,./";
  HebrewLetters = Cp862("/'קראטוןםפשדגכעיחלךף,;זסבהנמצתץ.");
  CreditsFlag = "y";
  CursorStep = 1;
  MapRowWidth = 198;
  MapFileName = " ";
  CurrentMap = 0;
  KeepBackground = 0;
  SiteCount = kSiteCount;
  CursorStartX = 70;
  CursorStartY = 100;
  // The last site of each map; map m holds the sites after the last one of map m - 1.
  MapSiteRanges = {0, 38, 62, 109, 139, 181, 207, 235, 270, 283, 300, 309, 316};
}
