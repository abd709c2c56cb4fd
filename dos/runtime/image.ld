/* The 32-bit image, as it lies in its block of memory. The heap takes the rest of the block. */
SECTIONS {
    .text 0 : { KEEP(*(.entry)) *(.text .text.*) }
    .rodata : {
        *(.rodata .rodata.*)
        . = ALIGN(4);
        constructors_start = .;
        KEEP(*(SORT(.init_array.*) .init_array .ctors))
        constructors_end = .;
    }
    /* Apart from the code, so that no write looks to the processor like a change of it. */
    .data ALIGN(4096) : { *(.data .data.* .got .got.plt) }
    .bss : { bss_start = .; *(.bss .bss.* COMMON) bss_end = .; }
    .stack (NOLOAD) : { *(.stack) }
    heap_start = ALIGN(16);
    /DISCARD/ : { *(.eh_frame .comment .note.* .fini_array) }
}
