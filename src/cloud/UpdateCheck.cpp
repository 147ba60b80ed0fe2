#include "UpdateCheck.h"

int checkUpdateOnline() { return 0; }
