; PROBE <file> [40]: writes what it finds of the machine to the file, so that a test can compare the
; machine before and after another program. With 40 it first sets the 40-column text mode. Once the
; file is closed, it waits for a key, and prints its scan code and character as "key SSCC".

        cpu 386
        bits 16
        org 100h

PIT_RATE_TENTHS equ 11931820            ; the counter's input, in tenths of a count a second
TICKS_MEASURED  equ 3                   ; of the BIOS clock, for the timer's period
WRAP_PROBE      equ 0500h               ; a byte of the BIOS's data, and its twin above 1 MB

start:  cld
        mov ah, 4Ah                     ; keep our own 64 KB, so that DOS's memory can be asked
        mov bx, 1000h
        int 21h
        call read_arguments
        mov di, findings
        call find_mode
        call find_vectors
        call find_memory
        call find_timer
        call find_controllers
        call find_a20
        mov si, waiting_line
        call put_line
        call write_findings
        xor ah, ah                      ; the key, through the BIOS
        int 16h
        mov di, findings
        mov si, key_label
        call put_string
        call put_hex16
        call put_newline
        mov bx, 1
        call write_out
        mov ax, 4C00h
        int 21h

; The tail: the file's name, then perhaps "40".
read_arguments:
        mov si, 81h
        call skip_blanks
        mov di, file_name
.name:  lodsb
        cmp al, ' '
        jbe .named                      ; a blank or the closing carriage return
        stosb
        jmp .name
.named: mov byte [di], 0
        dec si
        call skip_blanks
        cmp word [si], '40'
        jne .done
        mov ax, 0001h                   ; 40 x 25 in colour
        int 10h
.done:  ret

skip_blanks:
        lodsb
        cmp al, ' '
        je skip_blanks
        cmp al, 9
        je skip_blanks
        dec si
        ret

find_mode:
        mov si, mode_label
        call put_string
        mov ah, 0Fh                     ; AL the mode, AH the columns
        int 10h
        call put_hex8
        mov si, comma
        call put_string
        movzx eax, ah
        call put_decimal
        mov si, columns_label
        jmp put_line

find_vectors:
        xor al, al
.low:   call put_vector
        inc al
        cmp al, 10h
        jne .low
        mov al, 1Ch
        call put_vector
        mov al, 23h
        call put_vector
        mov al, 24h
        call put_vector
        mov si, card_label
        call put_string
        call blaster_irq
        jc .none
        add al, 8
        cmp al, 10h
        jb .vector
        add al, 70h - 10h
.vector:
        jmp put_vector
.none:  mov si, none_label
        jmp put_line

; "vector NN SSSS:OOOO" for vector AL.
put_vector:
        push ax
        mov si, vector_label
        call put_string
        call put_hex8
        mov si, blank
        call put_string
        movzx bx, al
        shl bx, 2
        push ds
        push word 0
        pop ds
        mov dx, [bx]
        mov ax, [bx + 2]
        pop ds
        call put_hex16
        mov si, colon
        call put_string
        mov ax, dx
        call put_hex16
        call put_newline
        pop ax
        ret

; AL = the IRQ that the BLASTER variable names; the carry flag when it names none.
blaster_irq:
        push ds
        push di
        mov ds, [2Ch]
        xor si, si
.variable:
        cmp byte [si], 0
        je .none
        mov bx, si
        mov di, blaster_name
        mov cx, BLASTER_NAME_BYTES
        repe cmpsb
        je .field
        mov si, bx
.skip:  lodsb
        test al, al
        jnz .skip
        jmp .variable
.field: lodsb
        test al, al
        jz .none
        and al, ~20h                    ; upper case
        cmp al, 'I'
        jne .field
        xor ax, ax
.digit: mov dl, [si]
        sub dl, '0'
        cmp dl, 9
        ja .found
        inc si
        imul ax, ax, 10
        add al, dl
        jmp .digit
.found: clc
        jmp .end
.none:  stc
.end:   pop di
        pop ds
        ret

find_memory:
        mov ah, 48h                     ; fails, and tells the largest block
        mov bx, 0FFFFh
        int 21h
        mov si, dos_label
        call put_string
        mov ax, bx
        call put_hex16
        mov si, paragraphs_label
        call put_line
        mov si, xms_label
        call put_string
        mov ax, 4300h
        int 2Fh
        cmp al, 80h
        jne .no_xms
        push es
        mov ax, 4310h
        int 2Fh
        mov [xms], bx
        mov [xms + 2], es
        pop es
        mov ah, 8                       ; AX the largest block, DX all that is free, in KB
        call far [xms]
        movzx eax, ax
        call put_decimal
        mov si, largest_label
        call put_string
        movzx eax, dx
        call put_decimal
        mov si, free_label
        jmp put_line
.no_xms:
        mov si, none_label
        jmp put_line

; The timer's rate, from the largest count that its counter 0 holds over a few BIOS ticks, and the
; mode that the counter reports.
find_timer:
        push ds
        push word 40h
        pop ds
        sti
        mov bx, [6Ch]
.sync:  cmp bx, [6Ch]
        je .sync
        mov bx, [6Ch]
        add bx, TICKS_MEASURED
        xor dx, dx
.sample:
        cli
        xor al, al                      ; latch counter 0
        out 43h, al
        in al, 40h
        mov ah, al
        in al, 40h
        sti
        xchg al, ah
        cmp ax, dx
        jbe .smaller
        mov dx, ax
.smaller:
        mov ax, [6Ch]
        sub ax, bx
        js .sample
        pop ds
        mov si, timer_label
        call put_string
        mov eax, PIT_RATE_TENTHS
        movzx ecx, dx
        inc ecx
        xor edx, edx
        div ecx
        xor edx, edx
        mov ecx, 10
        div ecx
        call put_decimal
        mov si, point
        call put_string
        mov eax, edx
        call put_decimal
        mov si, hertz_label
        call put_line
        mov si, counter_label
        call put_string
        mov al, 0E2h                    ; read back the status of counter 0
        out 43h, al
        in al, 40h
        shr al, 1
        and al, 7
        movzx eax, al
        call put_decimal
        jmp put_newline

find_controllers:
        mov si, pic_label
        call put_string
        in al, 21h
        call put_hex8
        mov si, blank
        call put_string
        in al, 0A1h
        call put_hex8
        jmp put_newline

; Off when a byte below 1 MB shows through at its address 1 MB higher; and the gate of port 92h.
find_a20:
        mov si, a20_label
        call put_string
        push ds
        push word 0
        pop ds
        push word 0FFFFh
        pop fs
        cli
        mov al, [WRAP_PROBE]
        mov ah, al
        not al
        mov [WRAP_PROBE], al
        cmp al, [fs:WRAP_PROBE + 10h]
        mov [WRAP_PROBE], ah
        jne .found
        cmp ah, [fs:WRAP_PROBE + 10h]   ; the byte above may have held the first value by chance
.found: sti
        pop ds
        mov si, on_label
        jne .said
        mov si, off_label
.said:  call put_string
        mov si, gate_label
        call put_string
        in al, 92h
        shr al, 1
        and al, 1
        movzx eax, al
        call put_decimal
        jmp put_newline

write_findings:
        mov ah, 3Ch
        xor cx, cx
        mov dx, file_name
        int 21h
        jc failed
        mov bx, ax
        call write_out
        mov ah, 3Eh
        int 21h
        ret

; From findings to DI, on handle BX.
write_out:
        mov ah, 40h
        mov cx, di
        mov dx, findings
        sub cx, dx
        int 21h
        jc failed
        ret

failed: mov ax, 4C01h
        int 21h

; ---- Text at DI. Each keeps the registers that it is not given, but for DI.

put_line:                               ; SI, then a new line
        call put_string
put_newline:
        push si
        mov si, newline
        call put_string
        pop si
        ret

put_string:                             ; SI, which ends with a zero
        push ax
        push si
.next:  lodsb
        test al, al
        jz .done
        stosb
        jmp .next
.done:  pop si
        pop ax
        ret

put_hex16:                              ; AX
        xchg al, ah
        call put_hex8
        xchg al, ah
put_hex8:                               ; AL
        push ax
        shr al, 4
        call .digit
        pop ax
        push ax
        call .digit
        pop ax
        ret
.digit: and al, 0Fh
        add al, '0'
        cmp al, '9'
        jbe .store
        add al, 'A' - '9' - 1
.store: stosb
        ret

put_decimal:                            ; EAX
        push eax
        push ebx
        push ecx
        push edx
        mov ebx, 10
        xor cx, cx
.divide:
        xor edx, edx
        div ebx
        push dx
        inc cx
        test eax, eax
        jnz .divide
.write: pop ax
        add al, '0'
        stosb
        loop .write
        pop edx
        pop ecx
        pop ebx
        pop eax
        ret

blaster_name:   db "BLASTER="
BLASTER_NAME_BYTES equ $ - blaster_name
mode_label:     db "mode ", 0
columns_label:  db " columns", 0
vector_label:   db "vector ", 0
card_label:     db "card's ", 0
none_label:     db "none", 0
dos_label:      db "dos memory ", 0
paragraphs_label: db " paragraphs", 0
xms_label:      db "xms ", 0
largest_label:  db " KB largest, ", 0
free_label:     db " KB free", 0
timer_label:    db "timer ", 0
hertz_label:    db " Hz", 0
counter_label:  db "timer mode ", 0
pic_label:      db "pic masks ", 0
a20_label:      db "a20 ", 0
on_label:       db "on", 0
off_label:      db "off", 0
gate_label:     db ", port 92h gate ", 0
waiting_line:   db "waiting for a key", 0
key_label:      db "key ", 0
comma:          db ", ", 0
blank:          db " ", 0
colon:          db ":", 0
point:          db ".", 0
newline:        db 13, 10, 0

section .bss
xms:            resd 1
file_name:      resb 128
findings:       resb 2048
