#include "spiral/save/file_commit.h"
#include "spiral/numbers/errors.h"
