/*
 * Takes over libjpeg's coefficient arrays for image-pool requests. request records each array's
 * shape and hands back the record's address as its handle. realize lays every recorded array end
 * to end in one zeroed block, using the thread's kept buffer when it fits. access answers with row
 * pointers into that block. Other pools, and requests past MAX_COMPONENTS, go to libjpeg's saved
 * manager.
 */
#include "media/JpegCoefficients.h"

#include <cstdlib>
#include <cstring>
#include <jerror.h>

namespace {

// The calling thread's buffer, grown as needed up to KeptBytes and kept.
struct ThreadBuffer {
    void* data = nullptr;
    size_t size = 0;
    ~ThreadBuffer() { std::free(data); }

    // Only grows, and frees before allocating, so old contents are never kept; on failure data is
    // null and size zero, and the next call tries again.
    void* atLeast(size_t bytes)
    {
        if (bytes > size) {
            std::free(data);
            data = std::malloc(bytes);
            size = data ? bytes : 0;
        }
        return data;
    }
};

// One per thread, so concurrent decodes never share it, and each thread's next decode reuses it.
thread_local ThreadBuffer buffer;

} // namespace

// Copies libjpeg's manager before replacing three of its hooks, so calls passed on still reach
// libjpeg's code; client_data leads every hook back here.
WarmCoefficients::WarmCoefficients(jpeg_decompress_struct& info)
    : libjpeg_(*info.mem)
{
    info.client_data = this;
    info.mem->request_virt_barray = request;
    info.mem->realize_virt_arrays = realize;
    info.mem->access_virt_barray = access;
}

WarmCoefficients& WarmCoefficients::of(j_common_ptr info)
{
    return *static_cast<WarmCoefficients*>(info->client_data);
}

WarmCoefficients::Array* WarmCoefficients::ours(jvirt_barray_ptr handle)
{
    for (int i = 0; i < count_; ++i)
        if (reinterpret_cast<jvirt_barray_ptr>(&arrays_[i]) == handle)
            return &arrays_[i];
    return nullptr;
}

jvirt_barray_ptr WarmCoefficients::request(j_common_ptr info, int pool, boolean preZero, JDIMENSION blocksPerRow,
                                           JDIMENSION rows, JDIMENSION maxAccess)
{
    WarmCoefficients& self = of(info);
    if (pool != JPOOL_IMAGE || self.count_ == MAX_COMPONENTS)
        return self.libjpeg_.request_virt_barray(info, pool, preZero, blocksPerRow, rows, maxAccess);
    // The handle is this record's own address, which ours() later matches.
    Array& array = self.arrays_[self.count_++];
    array = {blocksPerRow, rows, nullptr};
    return reinterpret_cast<jvirt_barray_ptr>(&array);
}

void WarmCoefficients::realize(j_common_ptr info)
{
    WarmCoefficients& self = of(info);
    self.libjpeg_.realize_virt_arrays(info);
    if (self.count_ == 0)
        return;
    // Example: arrays of 100 by 75 and 50 by 38 blocks give 7500 + 1900 = 9400 blocks, laid out in
    // request order.
    size_t blocks = 0;
    for (int i = 0; i < self.count_; ++i)
        blocks += size_t(self.arrays_[i].blocksPerRow) * self.arrays_[i].rows;
    const size_t bytes = blocks * sizeof(JBLOCK);
    // Beyond what a thread keeps, libjpeg's own pool (freed with the decode).
    void* memory = bytes <= KeptBytes ? buffer.atLeast(bytes) : self.libjpeg_.alloc_large(info, JPOOL_IMAGE, bytes);
    if (!memory)
        ERREXIT1(info, JERR_OUT_OF_MEMORY, 99);
    // Every coefficient starts at zero, as libjpeg's own arrays do.
    std::memset(memory, 0, bytes);
    auto* next = static_cast<JBLOCKROW>(memory);
    for (int i = 0; i < self.count_; ++i) {
        Array& array = self.arrays_[i];
        // At least one row pointer is allocated, so an array with zero rows never asks for zero
        // bytes.
        array.rowStarts = static_cast<JBLOCKARRAY>(
            self.libjpeg_.alloc_small(info, JPOOL_IMAGE, sizeof(JBLOCKROW) * (array.rows ? array.rows : 1)));
        for (JDIMENSION row = 0; row < array.rows; ++row, next += array.blocksPerRow)
            array.rowStarts[row] = next;
    }
}

JBLOCKARRAY WarmCoefficients::access(j_common_ptr info, jvirt_barray_ptr handle, JDIMENSION startRow,
                                     JDIMENSION rows, boolean writable)
{
    WarmCoefficients& self = of(info);
    Array* array = self.ours(handle);
    if (!array)
        return self.libjpeg_.access_virt_barray(info, handle, startRow, rows, writable);
    // startRow is bounded first, so rows is checked against what remains and no addition can
    // overflow.
    if (!array->rowStarts || startRow > array->rows || rows > array->rows - startRow)
        ERREXIT(info, JERR_BAD_VIRTUAL_ACCESS);
    return array->rowStarts + startRow;
}
