/*
 * Compiles the defaulted destructor once, here, rather than in each including file.
 */
#include "LibUnstructDisplay/XQOZrfPartSourceInfo.h"

XQZrfPartSourceInfo::~XQZrfPartSourceInfo() = default;
