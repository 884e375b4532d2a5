#pragma once
// Where libjpeg keeps a multi-scan (progressive) picture's coefficients.
#include <cstdio>
#include <jpeglib.h>

// libjpeg allocates the coefficients of every block of a progressive JPEG at
// the start of each decode and frees them at its end: 36 MB for a 12-MP 4:2:0
// photo, 72 MB at 4:4:4. Memory that large comes fresh from the system each
// time and is faulted in page by page, which can cost more than the decode
// itself (on a virtual machine that hands freed memory back to its host:
// some 250 ms for 72 MB, against 45 ms of decoding). A WarmCoefficients puts
// them instead into a buffer that each thread keeps from one decode to the
// next, up to KeptBytes; larger pictures get theirs from libjpeg as before.
// It is not a cache: the buffer is zeroed for every decode.
class WarmCoefficients {
public:
    static constexpr size_t KeptBytes = 96u << 20;

    // Takes over the virtual block arrays of `info`, a decompressor created
    // and not yet started; this object must outlive its use of them.
    explicit WarmCoefficients(jpeg_decompress_struct& info);
    WarmCoefficients(const WarmCoefficients&) = delete;
    WarmCoefficients& operator=(const WarmCoefficients&) = delete;

private:
    struct Array {
        JDIMENSION blocksPerRow = 0;
        JDIMENSION rows = 0;
        JBLOCKARRAY rowStarts = nullptr;
    };
    static WarmCoefficients& of(j_common_ptr info);
    Array* ours(jvirt_barray_ptr handle);
    static jvirt_barray_ptr request(j_common_ptr info, int pool, boolean preZero, JDIMENSION blocksPerRow,
                                    JDIMENSION rows, JDIMENSION maxAccess);
    static void realize(j_common_ptr info);
    static JBLOCKARRAY access(j_common_ptr info, jvirt_barray_ptr handle, JDIMENSION startRow, JDIMENSION rows,
                              boolean writable);

    jpeg_memory_mgr libjpeg_;   // libjpeg's own methods, for everything else
    Array arrays_[MAX_COMPONENTS];
    int count_ = 0;
};
