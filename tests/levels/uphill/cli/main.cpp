#include "spiral/fast/filtered_dot.h"
