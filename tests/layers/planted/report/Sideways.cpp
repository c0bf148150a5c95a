// A report reaching beside its store into the banner movie.
#include "store/Schema.h"
// Planted:
#include "movie/MovieReader.h"
