#include "../numbers/errors.h"
