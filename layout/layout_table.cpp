#include "record_layout.hpp"
