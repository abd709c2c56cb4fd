; The image's ways in: from the stub, from a hardware interrupt and from a processor fault.

        bits 32
        extern Start, OnIrq, OnFault, bss_start, bss_end
        global irq_entries, fault_entries, stack_bottom

ENTRY_BYTES     equ 8                   ; kEntryBytes in interrupts.cpp
IRQ_SLICE_BYTES equ 16384

%macro entries 2
%assign number 0
%rep %1
        push byte number
        jmp near %2
        align ENTRY_BYTES
%assign number number + 1
%endrep
%endmacro

%macro own_segments 0
        mov ax, [cs:data_selector]
        mov ds, ax
        mov es, ax
        mov ss, ax
%endmacro

; At address 0. FS is the data segment; the other registers are the fields of Launch in start.cpp.
section .entry progbits alloc exec
        mov [fs:data_selector], fs
        own_segments
        mov esp, stack_top
        pushad
        mov edi, bss_start
        mov ecx, bss_end
        sub ecx, edi
        xor eax, eax
        rep stosb
        push esp
        call Start

section .text
        align ENTRY_BYTES
irq_entries:    entries 16, on_irq
fault_entries:  entries 32, on_fault

; The handler gets a stack of ours, and a floating-point unit in its default mode.
on_irq: pushad
        push ds
        push es
        mov ebx, [esp + 40]
        mov edx, ss
        mov ecx, esp
        own_segments
        mov esp, [free_irq_stack]
        sub dword [free_irq_stack], IRQ_SLICE_BYTES
        push edx
        push ecx
        sub esp, 116
        fnsave [esp]
        cld
        push ebx
        call OnIrq
        pop ebx
        frstor [esp]
        add dword [free_irq_stack], IRQ_SLICE_BYTES
        lss esp, [esp + 116]
        pop es
        pop ds
        popad
        lea esp, [esp + 4]
        sti                             ; under a host, iret may not turn them on again
        iretd

; Has the host go on at `crashed`, with the fault's number in EBX and its address in ESI.
on_fault:
        pop ebx
        mov esi, crashed
        xchg esi, [esp + 12]
        mov [esp + 16], cs
        retf
crashed:
        own_segments
        mov esp, stack_top
        fninit
        cld
        sti
        push esi
        push ebx
        call OnFault

section .data
data_selector:  dd 0
free_irq_stack: dd irq_stack_top

section .stack nobits alloc write align=16
stack_bottom:   resb 256 * 1024
stack_top:      resb 4 * IRQ_SLICE_BYTES
irq_stack_top:

section .note.GNU-stack noalloc noexec nowrite progbits
