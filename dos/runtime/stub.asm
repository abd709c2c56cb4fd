; The part of vorndos.exe that DOS loads. It enters protected mode through a DPMI host, the user's
; or else the one in host.asm, reads the 32-bit image that follows it in the file, and jumps to it.
;
; The image is linked at address 0 and needs no relocation: its segments begin at whichever block
; the host hands out, and span 4 GB, so that every linear address is a near pointer too.

        cpu 386
        bits 16

LEAST_MEMORY    equ 10 << 20
MOST_MEMORY     equ 32 << 20
TRANSFER_BYTES  equ 16384               ; kTransferBytes in dpmi.h

struc Real                              ; the registers of a real-mode call, as DPMI lays them out
    .edi resd 1
    .esi resd 1
    .ebp resd 2
    .ebx resd 1
    .edx resd 1
    .ecx resd 1
    .eax resd 1
    .flags resw 1
    .es resw 1
    .ds resw 3
    .ip resw 4
endstruc

%macro dpmi 1                           ; a call that only a lack of memory can fail
        mov ax, %1
        int 31h
        jc short_of_memory
%endmacro

%macro split 3                          ; high word, low word, the doubleword in memory
        mov %1, [%3 + 2]
        mov %2, [%3]
%endmacro

section header start=0
FILE_BYTES      equ 32 + STUB_BYTES
BSS_PARAGRAPHS  equ BSS_BYTES / 16 + 2
        db "MZ"
        dw FILE_BYTES % 512, (FILE_BYTES + 511) / 512, 0, 2
        dw BSS_PARAGRAPHS, BSS_PARAGRAPHS
        dw 0, stack_end, 0, start, 0, 28
        align 32, db 0

section .bss vfollows=.text valign=16
bss_start:
transfer:       resb TRANSFER_BYTES
                resb 1024
stack_end:

section .text follows=header vstart=0 align=16
start:  push cs
        pop ds
        cld
        mov [psp], es
        mov ax, [es:2Ch]
        mov [environment], ax
        mov [own_segment], cs
        call check_processor
        call open_image
        mov ax, 2523h                   ; DOS must not end the program behind its back
        mov dx, on_break
        int 21h
        mov ax, 2524h
        mov dx, on_disk_error
        int 21h
        call enter_protected_mode
        call make_segments
        call read_image

        movzx eax, word [own_segment]   ; what start.asm expects
        shl eax, 4
        lea edx, [eax + transfer]
        lea ebp, [eax + interrupted]
        mov ebx, [image_base]
        mov ecx, [image_room]
        movzx esi, word [psp]
        movzx edi, word [environment]
        o32 jmp far [image_entry]

on_break:
        mov byte [cs:interrupted], 1
        iret

on_disk_error:
        mov al, 3                       ; let the call fail
        iret

; Before the 386, bits 12 to 14 of the flags do not keep a value; before the Pentium, bit 21.
check_processor:
        mov dx, old_processor
        pushf
        push word 7000h
        popf
        pushf
        pop ax
        popf
        and ah, 0F0h
        cmp ah, 70h
        jne refuse
        pushfd
        pop eax
        btc eax, 21
        push eax
        popfd
        pushfd
        pop ecx
        cmp eax, ecx
        jne refuse
        ret

; The program's own path stands after the environment's last string.
open_image:
        push ds
        mov ds, [environment]
        mov si, -1
.scan:  inc si
        cmp word [si], 0
        jne .scan
        lea dx, [si + 4]
        mov ax, 3D20h
        int 21h
        pop ds
        jc .failed
        mov [handle], ax
        xchg bx, ax
        mov ax, 4200h
        xor cx, cx
        mov dx, FILE_BYTES
        int 21h
        ret
.failed:
        mov dx, unreadable
refuse: mov ah, 9                       ; in real mode, with the line at DX
        int 21h
        mov ax, 4C01h
        int 21h

enter_protected_mode:
        mov ax, 1687h
        int 2Fh
        test ax, ax
        jz .found
        call host_start
.found: push es
        push di
        test si, si                     ; the paragraphs that the host wants for itself
        jz .enter
        mov ah, 48h
        mov bx, si
        int 21h
        mov dx, no_memory
        jc refuse
        mov es, ax
.enter: mov bp, sp
        mov ax, 1                       ; a 32-bit client
        call far [bp]
        mov dx, no_entry
        jc refuse
        add sp, 4
        movzx esp, sp
        ret

; Leaves FS on the image's data segment.
make_segments:
        push ds
        pop es
        mov edi, transfer
        dpmi 0500h
        mov eax, [transfer]             ; the largest free block
        cmp eax, LEAST_MEMORY
        jb short_of_memory
        cmp eax, MOST_MEMORY
        jae .take
        mov [image_room], eax
.take:  split bx, cx, image_room
        dpmi 0501h
        mov [image_base], cx
        mov [image_base + 2], bx
        split si, di, image_room
        mov ax, 0600h                   ; the interrupt handlers must not meet a page fault
        int 31h
        mov si, 0C09Ah
        call make_segment
        mov [image_entry + 4], bx
        mov si, 0C092h
        call make_segment
        mov fs, bx
        ret

; BX = a segment with the rights in SI, at our own privilege level.
make_segment:
        mov cx, 1
        dpmi 0000h
        xchg bx, ax
        split cx, dx, image_base
        dpmi 0007h
        mov cx, cs
        and cx, 3
        shl cx, 5
        or cx, si
        dpmi 0009h
        mov cx, -1
        mov dx, cx
        dpmi 0008h
        ret

read_image:
        xor ebp, ebp
.next:  mov ah, 3Fh
        mov dx, transfer
        call call_dos
        movzx ecx, word [registers + Real.eax]
        jc .failed
        jcxz .done
        lea eax, [ebp + ecx]
        cmp eax, IMAGE_BYTES
        jbe .copy
        mov ecx, IMAGE_BYTES            ; whatever has been appended is not ours
        sub ecx, ebp
.copy:  push es
        push fs
        pop es
        mov esi, transfer
        mov edi, ebp
        add ebp, ecx
        a32 rep movsb
        pop es
        jmp .next
.done:  mov ah, 3Eh
        call call_dos
        cmp ebp, IMAGE_BYTES
        jne .failed
        ret
.failed:
        mov dx, unreadable
        jmp give_up

; Function AH on the image's handle, with DX into this segment. Gives its carry flag.
call_dos:
        mov edi, registers
        mov [di + Real.eax], ax
        mov [di + Real.edx], dx
        mov word [di + Real.ecx], TRANSFER_BYTES
        mov ax, [handle]
        mov [di + Real.ebx], ax
        mov ax, [own_segment]
        mov [di + Real.ds], ax
        mov ax, 0300h
        mov bx, 21h
        xor cx, cx
        int 31h
        bt word [di + Real.flags], 0
        ret

short_of_memory:
        mov dx, no_memory
give_up:                                ; in protected mode, with the line at DX
        push ds
        pop es
        mov ah, 9
        call call_dos
        mov ax, 4C01h
        int 21h

%include "host.asm"

old_processor:  db "- VoRN needs a Pentium", 13, 10, "$"
no_memory:      db "- not enough memory: VoRN needs 10 MB", 13, 10, "$"
no_entry:       db "- the DPMI host does not run 32-bit programs", 13, 10, "$"
unreadable:     db "- can't read the program's own file", 13, 10, "$"

own_segment:    dw 0
psp:            dw 0
environment:    dw 0
handle:         dw 0
interrupted:    db 0
image_base:     dd 0
image_room:     dd MOST_MEMORY
image_entry:    dd 0, 0
registers:      times Real_size db 0
                align 16, db 0
STUB_BYTES      equ $ - $$

section .bss
BSS_BYTES       equ $ - bss_start

section image follows=.text align=16
                incbin "image.bin"
IMAGE_BYTES     equ $ - $$
