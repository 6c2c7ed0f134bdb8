#pragma once
// The mark of the window kit: every other header of src/ui includes this one by its path from
// src/ (the configuration fails when one does not). Rules are compiled with the fence's
// stand-in for it in front of every include directory (cmake/Quillon.cmake), so a kit header
// stops their build however a rule names it, also by a path relative to the rule's own file,
// which the compiler resolves beside that file before it looks at any include directory.
