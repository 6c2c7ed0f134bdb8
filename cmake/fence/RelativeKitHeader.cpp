// Must not build in a fenced target: a header of the window kit named by a path relative to
// this file, which the compiler finds beside it before any include directory.
#include "../../src/ui/Messages.h"
