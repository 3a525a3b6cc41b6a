#include "declaration.hpp"
