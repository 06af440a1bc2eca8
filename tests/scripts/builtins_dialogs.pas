program BuiltinsDialogs;
{ Dialogs answered by the responder with their default answers. }
begin
  ShowMessage('Готово');
  Print(Inputbox('Имя', 'Введите имя', 'Вася'));
  Print(MessageBox('Продолжить?', 'Вопрос', 36));
  Print(MessageBox('Ошибка', 'Сбой', 5 + 256));
  Print(MessageBox('Всё', 'Итог', 0));
end.
