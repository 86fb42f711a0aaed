#pragma once

// Result files for the case layer's tests, written by the project's own writers: the first picture's block
// file (two states, a block part and a shell part) and containers exported from it. Every file lies in the
// temporary folder and is removed when the process exits.

#include "LibUnstructXQFx/Tests/XQFxFirstPictureContainer.h"

#include <string>
#include <vector>

namespace casefiles {

// The first picture's block file, without a snapshot.
const std::string& blockFile();
// The first picture's block file with a snapshot of side x side pixels.
std::string blockFileWithSnapshot(int side);
// A container with the first picture once per case (no case for an empty list), protected when the password
// is not empty; empty when writing failed.
std::string container(const std::vector<first_picture::ContainerCase>& cases, const std::string& password);
// A container cut after its first bytes: still named as a container, but it does not open.
std::string damagedContainer();
// The first picture's block file cut inside its first data block: a block file by its header that its data
// source refuses.
std::string refusedBlockFile();
// The first picture's model under a state list of states 7 and 8, which belong to no geometry step: the file
// opens with its two states, and neither loads.
std::string unloadableStatesFile();
// A text file of neither format.
std::string textFile();

} // namespace casefiles
