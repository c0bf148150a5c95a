// A round reaching beside itself into the records: the exam's library does not link them. The
// window helpers below it are found, so only the sideways include can fail.
#include "ui/Windows.h"
// Planted:
#include "records/frmAdm.h"
