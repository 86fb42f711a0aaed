#pragma once

// The custom mutator of the container fuzz targets (the reader's and the SDK's container source's): most
// mutations change the content of one entry of the container and write the container again, so that they
// reach the documents and data entries past the archive's checksums.

#include <cstddef>
#include <cstdint>

/// LLVMFuzzerCustomMutator's work: three mutations in four change one entry's content (entries read with
/// the fixtures' password when encrypted, written again unencrypted); the others, and any input that is no
/// readable container, get libFuzzer's byte mutation. Returns the new size.
size_t XqfxFuzzMutateContainer(uint8_t* data, size_t size, size_t maxSize, unsigned int seed);
