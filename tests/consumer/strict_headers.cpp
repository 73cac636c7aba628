// Compiled with the strictest warnings a library user may turn on, so that including the
// installed headers never adds a warning to their build.
#include "tilemark/grid_view.hpp"
#include "tilemark/tilemark.h"
#include "tilemark/tilemark.hpp"
