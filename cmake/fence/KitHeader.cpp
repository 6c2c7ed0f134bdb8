// Must not build in a fenced target: a header of the window kit.
#include "ui/Messages.h"
