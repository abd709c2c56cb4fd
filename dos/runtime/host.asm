; A small DPMI host for machines that have none. It serves one client, and only the calls that ours
; makes: descriptors, one block of XMS or raw memory, real-mode calls, hardware interrupts and faults.
;
; There is no paging and the client runs in ring 0, so physical and linear addresses are the same and
; an interrupt arrives on the stack that is in use. The host's code is 16-bit, and has the same
; offsets in both modes. It changes modes with interrupts off, each time on a new slice of its own
; stack, so the changes nest: an IRQ that the client has hooked is passed up to it even from the
; middle of a DOS call, and one that it has not is passed down.

HOST_CODE       equ 8
HOST_DATA       equ 16
FLAT_DATA       equ 24
DESCRIPTORS     equ 8                   ; the last four are the client's
SLICE_BYTES     equ 2048
THUNK_BYTES     equ 3                   ; a thunk is a call, and its return address tells which
FIRST_RAW_BYTE  equ 110000h             ; above the high memory area
WRAP_BYTE       equ 0500h               ; of the BIOS's data; with A20 off it shows 1 MB higher too

struc Frame                             ; an interrupt's, after the host has saved the registers
    .es resw 1
    .ds resw 1
    .edi resd 1
    .esi resd 1
    .ebp resd 2
    .ebx resd 1
    .edx resd 1
    .ecx resd 1
    .eax resd 1
    .thunk resw 1
    .eip resd 2
    .eflags resd 1
endstruc

%macro thunks 2
%rep %1
        call %2
%endrep
%endmacro

%macro save_frame 0
        pushad
        push ds
        push es
%endmacro

%macro restore_frame 0                  ; all but the thunk's address
        pop es
        pop ds
        popad
%endmacro

%macro thunk_number 1                   ; into SI, from the frame
        mov ax, [esp + Frame.thunk]
        sub ax, %1 + THUNK_BYTES
        mov cl, THUNK_BYTES
        div cl
        movzx si, al
%endmacro

%macro take_slice 1                     ; its segment; the old stack is left on top of the new
        mov dx, ss
        mov ecx, esp
        mov bx, %1
        mov ss, bx
        movzx esp, word [ss:free_stack]
        sub word [ss:free_stack], SLICE_BYTES
        push dx
        push ecx
%endmacro

%macro leave_slice 0
        add word [ss:free_stack], SLICE_BYTES
        lss esp, [esp]
%endmacro

; ---- Starting and ending, in real mode

; Answers as int 2Fh would: ES:DI is the way in, and SI the paragraphs needed.
host_start:
        smsw ax
        test al, 1
        mov dx, no_host
        jnz refuse
        push cs
        pop es
        mov di, host_entry
        xor si, si
        ret

host_entry:
        call find_memory
        call build_tables
        cli
        call to_protected
        mov word [esp + 2], HOST_CODE   ; the caller shares our segment
        sti
        clc
        retf

find_memory:
        mov ax, 4300h
        int 2Fh
        cmp al, 80h
        jne find_raw_memory
        mov ax, 4310h
        int 2Fh
        mov [xms], bx
        mov [xms + 2], es
        mov ah, 5                       ; A20 on
        call far [xms]
        mov ah, 8
        call far [xms]
        mov dx, MOST_MEMORY >> 10
        cmp ax, dx
        jae .take
        mov dx, ax
.take:  movzx edi, dx
        mov ah, 9
        call far [xms]
        dec ax
        jnz .none
        mov [xms_handle], dx
        mov ah, 0Ch
        call far [xms]
        dec ax
        jnz .none
        mov [pool], bx
        mov [pool + 2], dx
        shl edi, 10
        mov [pool_bytes], edi
.none:  ret

find_raw_memory:
        call find_a20
        cmp byte [a20_was_off], 0
        je .found_on                    ; and left so
        mov ax, 2401h                   ; A20 on, through the BIOS and through the fast gate
        int 15h
        in al, 92h
        or al, 2
        and al, ~1
        out 92h, al
.found_on:
        mov ah, 88h
        int 15h
        movzx eax, ax
        sub ax, (FIRST_RAW_BYTE >> 10) - 1024
        jc .none
        shl eax, 10
        mov [pool_bytes], eax
.none:  ret

; Notes whether A20 is off: whether a byte below 1 MB and the one 1 MB above it follow each other.
; Two values, for the one above may hold the first by chance.
find_a20:
        pushf
        cli
        push ds
        push es
        push word 0
        pop ds
        push word 0FFFFh
        pop es
        mov al, [WRAP_BYTE]
        mov ah, al
        not al
        mov [WRAP_BYTE], al
        cmp al, [es:WRAP_BYTE + 10h]
        mov [WRAP_BYTE], ah
        jne .found
        cmp ah, [es:WRAP_BYTE + 10h]
.found: sete [cs:a20_was_off]
        pop es
        pop ds
        popf
        ret

build_tables:
        mov eax, cs
        movzx eax, ax
        shl eax, 4
        or [gdt + HOST_CODE + 2], eax
        or [gdt + HOST_DATA + 2], eax
        add [gdt_pointer + 2], eax
        add [idt_pointer + 2], eax
        mov di, idt
        mov eax, HOST_CODE << 16
        mov ax, interrupt_thunks
.gate:  mov [di], eax
        mov dword [di + 4], 8E00h
        add ax, THUNK_BYTES
        add di, 8
        cmp di, idt + 256 * 8
        jne .gate

        push word 0
        pop es
        xor si, si
        mov edx, down_thunks
.irq:   call irq_vector
        mov eax, [es:bx]
        imul di, si, 8
        mov [real_handlers + di], eax
        mov [irq_handlers + di], edx
        mov word [irq_handlers + di + 4], HOST_CODE
        add dx, THUNK_BYTES
        inc si
        cmp si, 16
        jne .irq
        ret

; BX = the address of IRQ SI's real-mode vector.
irq_vector:
        lea bx, [si + 8]
        cmp si, 8
        jb .first
        add bx, 70h - 16
.first: shl bx, 2
        ret

; From protected mode, with the exit code in AL.
host_exit:
        mov bp, ax
        take_slice HOST_DATA
        call to_real
        push word 0
        pop es
        mov si, 15
.irq:   call irq_vector
        imul di, si, 8
        mov eax, [real_handlers + di]
        mov [es:bx], eax
        dec si
        jns .irq
        sti
        cmp dword [xms], 0
        je .raw
        mov ah, 0Dh
        call .xms
        mov ah, 0Ah
        call .xms
        mov ah, 6                       ; A20 as it was
        call .xms
        jmp .end
.raw:   cmp byte [a20_was_off], 0
        je .end
        mov ax, 2400h                   ; A20 off again, through both ways that turned it on
        int 15h
        in al, 92h
        and al, ~3
        out 92h, al
.end:   mov ax, bp
        mov ah, 4Ch
        int 21h
.xms:   mov dx, [xms_handle]
        call far [xms]
        ret

; ---- Changing modes, on a stack in this segment. Both change EAX and the segment registers.

to_protected:
        o32 lgdt [cs:gdt_pointer]
        o32 lidt [cs:idt_pointer]
        mov eax, cr0
        or al, 1
        mov cr0, eax
        jmp HOST_CODE:.there
.there: push word 0                     ; real mode may have left the nested-task flag on
        popf
        mov ax, HOST_DATA
load_segments:
        mov ds, ax
        mov es, ax
        mov fs, ax
        mov gs, ax
        mov ss, ax
        movzx esp, sp
        ret

to_real:
        mov ax, HOST_DATA               ; real mode goes on with the limits that it finds
        call load_segments
        o32 lidt [real_idt_pointer]
        push word [own_segment]
        push word .there
        mov eax, cr0
        and al, ~1
        mov cr0, eax
        retf
.there: mov ax, cs
        jmp load_segments

; Runs the real-mode interrupt handler at EAX on the registers at ES:EDI.
call_real:
        pushad
        push ds
        push es
        push fs
        push gs
        take_slice HOST_DATA
        push es
        push edi
        push eax
        mov ebx, Real.ip
.in:    push word [es:edi + ebx - 2]
        sub bx, 2
        jnz .in
        call to_real
        popad
        add sp, 2                       ; the handler starts with our flags: interrupts off
        pop es
        pop ds
        pop fs
        pop gs
        pushf
        call far [esp + 2]
        push gs
        push fs
        push ds
        push es
        pushf
        cli
        pushad
        call to_protected
        les edi, [esp + Real.ip + 4]
        mov esi, esp
        mov ecx, Real.ip
        a32 rep movsb
        add sp, Real.ip + 10
        leave_slice
        pop gs
        pop fs
        pop es
        pop ds
        popad
        ret

; ---- Interrupts

interrupt_thunks: thunks 256, on_interrupt
down_thunks:    thunks 16, pass_down
up_thunks:      thunks 16, pass_up

on_interrupt:
        save_frame
        push word HOST_DATA
        pop ds
        cld
        thunk_number interrupt_thunks
        cmp si, 31h
        je on_service
        cmp si, 21h
        je .dos
        call vector_irq
        jc .other
        cmp si, 8
        jae .irq
        mov ax, 7Dh                     ; the IRQs that share a vector with a fault that
        bt ax, si                       ; pushes an error code: 0 and 2 to 6
        jnc .in_service
        test byte [esp + Frame.eflags], 2 ; always set in EFLAGS; the error code moves CS there,
        jnz .irq                        ; and our code selectors have it clear
        jmp .fault
.in_service:                            ; the others, by the controller's in-service register
        mov al, 0Bh
        out 20h, al
        in al, 20h
        mov ah, al
        mov al, 0Ah
        out 20h, al
        shr ax, 8
        bt ax, si
        jc .irq
        cmp si, 7                       ; a spurious one
        je return
.fault: add si, 8
        jmp on_fault
.irq:   shl si, 3
        pushfd
        o32 call far [irq_handlers + si]
        jmp return
.other: cmp si, 2                       ; the non-maskable one
        je return
        cmp si, 20h
        jb on_fault
        jmp failed
.dos:   mov ax, [esp + Frame.eax]
        cmp ah, 4Ch
        je host_exit
failed: or byte [esp + Frame.eflags], 1
return: restore_frame
        lea esp, [esp + 2]
        iretd

; Turns the vector in SI into its IRQ, or sets the carry flag and leaves it.
vector_irq:
        lea ax, [si - 8]
        cmp ax, 8
        jb .found
        lea ax, [si - 70h]
        cmp ax, 8
        cmc
        jc .none
        add ax, 8
.found: mov si, ax
        clc
.none:  ret

; The handler gets DPMI's frame as far as the flags, and the faulting code's other registers are lost.
on_fault:
        mov dx, early_fault
        imul di, si, 8
        cmp word [fault_handlers + di + 4], 0
        je give_up
        add esp, Frame.eip
        mov eax, 27D00h                 ; the faults that come with an error code
        movzx esi, si
        bt eax, esi
        jc .coded
        push dword 0
.coded: o32 call far [fault_handlers + di]
        add esp, 4
        iretd

pass_down:
        save_frame
        cli
        thunk_number down_thunks
        shl si, 3
        mov eax, [cs:real_handlers + si]
        push word HOST_DATA
        pop es
        mov edi, idle_registers
        call call_real
        jmp return

pass_up:
        save_frame
        movzx esp, sp
        thunk_number up_thunks
        shl si, 3
        push fs
        push gs
        take_slice cs
        call to_protected
        pushfd
        o32 call far [irq_handlers + si]
        call to_real
        leave_slice
        pop gs
        pop fs
        restore_frame
        add sp, 2
        iret

; ---- int 31h. A service has the client's registers, with EBP on the frame for its results, and
; gives the carry flag.

on_service:
        and byte [esp + Frame.eflags], ~1
        mov ax, [esp + Frame.eax]
        mov si, services - 4
.find:  add si, 4
        cmp si, services_end
        je failed
        cmp ax, [si]
        jne .find
        mov ecx, [esp + Frame.ecx]
        mov ebp, esp
        call [si + 2]
        jc failed
        jmp return

services:
        dw 0000h, new_descriptor, 0007h, set_base, 0008h, set_limit, 0009h, set_rights
        dw 0100h, allocate_dos_memory, 0203h, set_fault_handler
        dw 0204h, get_vector, 0205h, set_vector, 0300h, simulate_interrupt
        dw 0500h, report_memory, 0501h, allocate_memory, 0600h, succeed, 0800h, succeed
services_end:

new_descriptor:                         ; one at a time
        mov ax, [next_selector]
        cmp ax, DESCRIPTORS * 8
        je decline
        add word [next_selector], 8
        mov [ebp + Frame.eax], ax
succeed:
        clc
        ret
decline:
        stc
        ret

set_base:
        mov [gdt + bx + 2], dx
        mov [gdt + bx + 4], cl
        mov [gdt + bx + 7], ch
        jmp succeed

set_limit:                              ; always 4 GB
        mov word [gdt + bx], -1
        or byte [gdt + bx + 6], 8Fh
        ret

set_rights:
        mov [gdt + bx + 5], cl
        and byte [gdt + bx + 6], 0Fh
        and ch, 0F0h
        or [gdt + bx + 6], ch
        ret

allocate_dos_memory:                    ; without a selector: the client reaches it by its segment
        push ds
        pop es
        mov edi, registers
        mov byte [di + Real.eax + 1], 48h
        mov [di + Real.ebx], bx
        mov bl, 21h
        call simulate_interrupt
        mov ax, [di + Real.eax]
        mov [ebp + Frame.eax], ax
        bt word [di + Real.flags], 0
        ret

set_fault_handler:
        movzx di, bl
        cmp di, 32
        jae decline
        shl di, 3
        mov [fault_handlers + di], edx
        mov [fault_handlers + di + 4], cx
        jmp succeed

get_vector:
        movzx si, bl
        call vector_irq
        jc decline
        shl si, 3
        mov eax, [irq_handlers + si]
        mov [ebp + Frame.edx], eax
        mov ax, [irq_handlers + si + 4]
        mov [ebp + Frame.ecx], ax
        jmp succeed

set_vector:
        movzx si, bl
        call vector_irq
        jc decline
        imul di, si, 8
        mov [irq_handlers + di], edx
        mov [irq_handlers + di + 4], cx
        mov eax, [real_handlers + di]
        cmp cx, HOST_CODE
        je .store
        mov ax, [own_segment]
        shl eax, 16
        imul ax, si, THUNK_BYTES
        add ax, up_thunks
.store: call irq_vector
        push word FLAT_DATA
        pop es
        mov [es:bx], eax
        jmp succeed

simulate_interrupt:
        push ds
        push word FLAT_DATA
        pop ds
        movzx ebx, bl
        mov eax, [ebx * 4]
        pop ds
        call call_real
        jmp succeed

report_memory:
        mov eax, [pool_bytes]
        mov [es:edi], eax
        jmp succeed

allocate_memory:                        ; once
        shl ebx, 16
        mov bx, cx
        cmp ebx, [pool_bytes]
        ja decline
        mov dword [pool_bytes], 0
        split bx, cx, pool
        mov [ebp + Frame.ebx], bx
        mov [ebp + Frame.ecx], cx
        jmp succeed

no_host:        db "- a memory manager is running without a DPMI host: load one first", 13, 10, "$"
early_fault:    db "- processor fault", 13, 10, "$"

                align 8, db 0
gdt:            dq 0, 00009A000000FFFFh, 000092000000FFFFh, 008F92000000FFFFh
                times DESCRIPTORS - 4 dq 0000920000000000h
gdt_pointer:    dw DESCRIPTORS * 8 - 1
                dd gdt
idt_pointer:    dw 256 * 8 - 1
                dd idt
real_idt_pointer:
                dw 256 * 4 - 1
                dd 0
next_selector:  dw FLAT_DATA + 8
free_stack:     dw host_stack_end
xms:            dd 0
xms_handle:     dw 0
pool:           dd FIRST_RAW_BYTE
pool_bytes:     dd 0
a20_was_off:    db 0
fault_handlers: times 32 dq 0
idle_registers: times Real_size db 0

section .bss
idt:            resq 256
irq_handlers:   resq 16                 ; the client's, or a thunk that passes down
real_handlers:  resq 16                 ; as they were at the start
                resb 8 * SLICE_BYTES
host_stack_end:
section .text
