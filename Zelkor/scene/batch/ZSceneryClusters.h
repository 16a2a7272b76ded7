// The grouping of scenery into batches after a level load: clusters of neighbouring objects that share texture,
// shader and batch kind, each cut into runs that one batch can hold.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// One batchable object: its ground position, what its mesh is drawn with, and the size of its mesh.
struct ZSceneryRecord {
    float X = 0.0f;
    float Z = 0.0f;
    const void* Texture = nullptr;
    const void* Shader = nullptr;
    bool Foliage = false;
    uint32_t Vertices = 0;
    uint32_t Indices = 0;
};

// Walks the records in order; each one not yet in a cluster seeds a new one, grown by flood fill through the
// records not yet taken that lie within `radius` on the ground of a member and match its texture, shader and kind.
// A cluster of its seed alone is dropped; at most maxClusters are formed. Each cluster lists record indices in
// the order they joined.
std::vector<std::vector<size_t>> ClusterScenery(const std::vector<ZSceneryRecord>& records, float radius,
                                                size_t maxClusters);

// A run of consecutive cluster members and the vertices and indices they need together.
struct ZSceneryRun {
    size_t First = 0;
    size_t Count = 0;
    uint32_t Vertices = 0;
    uint32_t Indices = 0;
};

// Cuts the members, in order, into runs whose vertices sum to at most vertexLimit (a member larger than the limit
// makes a run of its own, which no batch takes).
std::vector<ZSceneryRun> SplitIntoRuns(const std::vector<ZSceneryRecord>& records, const std::vector<size_t>& members,
                                       uint32_t vertexLimit);
